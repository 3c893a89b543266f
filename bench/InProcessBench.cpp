// In-process benchmarks, run by scripts/bench.sh under a virtual display:
// one keystroke in the description field of a real kivora dialog, and the
// WM.BIN codec on whole files.
#include "device/MarkCodec.h"
#include "dialog/kivoraDialog.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Texts of 30 characters, the most the field takes: an everyday one, and
// one of the widest letter, which the preview cuts the most.
const char everydayText[] = "Front door, camera 2, east 07!";
const char widestText[] = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";

// A camera drive as working directory: VGA with the mark on,
// so that the field is enabled and no message box shows.
class BenchDrive
{
public:
    BenchDrive() : previousFolder(std::filesystem::current_path())
    {
        char pattern[] = "/tmp/kivora-bench-XXXXXX";
        folder = mkdtemp(pattern);
        std::filesystem::current_path(folder);
        std::vector<char> record(32, 0);
        record[1] = 1;
        record[3] = 2;
        record[4] = 1;
        std::ofstream("VER.BIN", std::ios::binary).write(record.data(), static_cast<std::streamsize>(record.size()));
    }
    ~BenchDrive()
    {
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(folder);
    }

private:
    std::filesystem::path previousFolder;
    std::string folder;
};

// The keystroke that brings the field to 30 characters: the text-changed
// handler fits the whole text into the preview and redraws it. The field
// is set back to 29 characters without an event, outside the timing.
void Keystroke(benchmark::State& state, const char* text)
{
    BenchDrive drive;
    kivoraDialog dialog(nullptr);
    dialog.Show();
    wxTheApp->Yield(true);
    auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("ID_TEXTCTRLWATERMARK", &dialog));
    if (!field || !field->IsEnabled())
    {
        state.SkipWithError("no enabled description field");
        return;
    }
    // Counts the text events, to show that each keystroke runs the handler
    // exactly once.
    long events = 0;
    field->Bind(wxEVT_TEXT, [&](wxCommandEvent& event) {
        ++events;
        event.Skip();
    });
    const wxString start = wxString(text).Left(29);
    const wxString last = wxString(text).Right(1);
    for (auto _ : state)
    {
        state.PauseTiming();
        field->ChangeValue(start);
        state.ResumeTiming();
        field->AppendText(last);
    }
    state.counters["handler_runs"] = benchmark::Counter(static_cast<double>(events),
                                                        benchmark::Counter::kAvgIterations);
    if (field->GetValue() != text)
        state.SkipWithError("the field did not take the text");
}
BENCHMARK_CAPTURE(Keystroke, everyday_text, everydayText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, widest_text, widestText)->Unit(benchmark::kMicrosecond);

// A 96x64 mark picture: black, with text colour and outline in rows 28-43.
std::vector<uint8_t> MarkPicture()
{
    std::vector<uint8_t> rgb(size_t{3} * kivora::kMarkPictureWidth * kivora::kMarkPictureHeight, 0);
    for (int y = 28; y <= 43; ++y)
        for (int x = 0; x < kivora::kMarkPictureWidth; ++x)
        {
            uint8_t* px = &rgb[size_t{3} * (y * kivora::kMarkPictureWidth + x)];
            const bool glyph = (x + y) % 5 < 2;
            px[0] = glyph ? 200 : 43;
            px[1] = glyph ? 191 : 43;
            px[2] = glyph ? 48 : 43;
        }
    return rgb;
}

void EncodeMarkFile(benchmark::State& state)
{
    const std::vector<uint8_t> picture = MarkPicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            kivora::EncodeMark(picture.data(), kivora::kMarkPictureWidth, kivora::kMarkPictureHeight));
}
BENCHMARK(EncodeMarkFile)->Unit(benchmark::kMicrosecond);

void DecodeMarkFile(benchmark::State& state)
{
    const std::vector<uint8_t> picture = MarkPicture();
    const std::vector<uint8_t> file = kivora::EncodeMark(picture.data(), kivora::kMarkPictureWidth,
                                                         kivora::kMarkPictureHeight);
    for (auto _ : state)
        benchmark::DoNotOptimize(kivora::DecodeMark(file.data(), file.size()));
}
BENCHMARK(DecodeMarkFile)->Unit(benchmark::kMicrosecond);

class BenchApp : public wxApp
{
public:
    int OnRun() override
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return wxEntry(argc, argv);
}
