# The hardening of Debian's own packages (dpkg-buildflags): a stack
# protector, the C library's checked calls, format checks, and a relocation
# table that is bound at start and then read-only. Left out of sanitized
# builds, where the checked calls would hide memory errors from
# AddressSanitizer, and the checked calls out of unoptimised ones, which
# cannot have them. The Debian package's concern: MinGW's runtime has
# neither the checked calls nor the relocation table.
if(NOT KIVORA_SANITIZE AND NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
