"""The dialog as a screen reader and the keyboard meet it: access keys,
radio items in the order seen, labels that name their own controls, also
after use, the preview's name, and the arrow keys in a radio group."""

import os
import time

import pyatspi
from gi.repository import GLib

import kivora_e2e as e2e
from kivora_e2e import FACTORY_DEFAULTS, version_record

# It names the menu entry's action that starts kivora with -n.
LOCK_REASON = ("QVGA records without the timestamp and the description mark.\n"
               "To allow them, start kivora with -n, as the action\n"
               "\"QVGA with timestamp and mark\" of its menu entry does.")


def key_binding(element):
    action = element.accessible.queryAction()
    return action.getKeyBinding(0) if action.nActions else ""


def relation_targets(accessible, relation_type):
    return [relation.getTarget(index).name
            for relation in accessible.getRelationSet() if relation.getRelationType() == relation_type
            for index in range(relation.getNTargets())]


def described(node):
    """An object as a relation names it: its role, and its name unless it
    is the preview, whose name says what it shows."""
    return node.getRoleName(), "" if node.getRole() == pyatspi.ROLE_ICON else node.name


def tree(node):
    """What a screen reader finds under `node`, in the tree's own order:
    each object's role, its name (not for the preview, nor for a line of
    text that names no control, as both tell what they show), what it
    labels and what labels it, and its children."""
    signature = []
    for child in node:
        labels = [described(relation.getTarget(index)) for relation in child.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR
                  for index in range(relation.getNTargets())]
        labelled_by = [described(relation.getTarget(index)) for relation in child.getRelationSet()
                       if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                       for index in range(relation.getNTargets())]
        free_text = child.getRole() == pyatspi.ROLE_LABEL and not labels
        name = "" if free_text else described(child)[1]
        signature.append((child.getRoleName(), name, labels, labelled_by, tree(child)))
    return signature


def tree_nodes(signature):
    """Every node of a tree() signature, without its children."""
    for role, name, labels, labelled_by, children in signature:
        yield role, name, labels, labelled_by, []
        yield from tree_nodes(children)


def described_labels(frame):
    """Every label of the dialog (radio-box titles included) with the
    names of the controls it says it labels."""
    return {(node.name, tuple(relation_targets(node, pyatspi.RELATION_LABEL_FOR)))
            for node in e2e._descendants(frame) if node.getRole() == pyatspi.ROLE_LABEL}


class AccessibilityTest(e2e.KivoraTestCase):
    def test_screen_reader_view(self):
        self.put("VER.BIN", version_record(0, 1, 0, 0x00, 1))
        run = self.start()
        view = run.dialog()

        def read():
            bindings = [key_binding(element) for element in
                        (view.ok, view.quit, view.default, view.light, view.timestamp, view.mark, view.mark_text)]
            return bindings if all(bindings) else None
        self.assertEqual(e2e.eventually(lambda: e2e._safe(read), "the access keys"),
                         ["<Alt>o", "<Alt>q", "<Alt>s", "<Alt>l", "<Alt>t", "<Alt>d", "<Alt>m"])
        # Every item of a row has the row's key, whichever is chosen.
        self.assertEqual([[key_binding(choice) for choice in group.choices]
                          for group in (view.resolution, view.frame_rate, view.record_time)],
                         [["<Alt>r"] * 2, ["<Alt>f"] * 3, ["<Alt>e"] * 3])

        # The tree's own order, not sorted by place on screen.
        for group, labels in ((view.resolution, ["VGA(640*480)", "QVGA(320*240)"]),
                              (view.frame_rate, ["10 fps", "15 fps", "30 fps"]),
                              (view.record_time, ["30s", "60s", "180s"])):
            parent = group.choices[0].accessible.parent
            self.assertEqual([child.name for child in parent if child.getRole() == pyatspi.ROLE_RADIO_BUTTON],
                             labels)

        preview_name = "Description mark preview: empty"
        labels = described_labels(view.frame)
        for name, targets in labels:
            # A label names its own control or nothing; no empty label
            # names anything.
            self.assertTrue(not targets or name, f"the empty label names {targets}")
            self.assertNotIn("OK", targets, f"{name!r} names the OK button")
        self.assertIn(("Description Mark Demo:", (preview_name,)), labels)
        self.assertEqual(relation_targets(view.light.accessible, pyatspi.RELATION_LABELLED_BY), [])
        self.assertEqual(relation_targets(view.mark_text.accessible, pyatspi.RELATION_LABELLED_BY),
                         ["Description Mark"])

        self.assertEqual((view.preview.name, view.preview.description),
                         (preview_name, "The camera burns no description mark into the video."))
        view.mark.click()
        run.type_into(run.dialog().mark_text, "Cam 7")
        e2e.settles(lambda: self.assertEqual(
            (run.dialog().preview.name, run.dialog().preview.description),
            ("Description mark preview: Cam 7", "The text as the camera will burn it into the video.")),
            "the preview's name for the typed text")

        # Arrow keys move the choice within a radio group.
        view = run.dialog()
        view.frame_rate.choices[0].click()
        e2e.settles(lambda: self.assertEqual(run.dialog().frame_rate.selected, 0), "10 fps")
        e2e.press_key("Right")
        e2e.settles(lambda: self.assertEqual(run.dialog().frame_rate.selected, 1), "15 fps after Right")
        # A choice by key is a choice like a click: QVGA locks the mark.
        view.resolution.choices[0].click()
        e2e.press_key("Right")
        e2e.settles(lambda: self.assertEqual((run.dialog().resolution.selected, run.dialog().mark_controls_enabled),
                                             (1, (False, False, False))), "QVGA and the lock after Right")
        # The locked controls say why, and name -n, as the line under them does.
        self.assertEqual({run.dialog().timestamp.accessible.description, run.dialog().mark.accessible.description},
                         {LOCK_REASON})
        self.assertIn(LOCK_REASON, run.dialog().labels)
        view.resolution.choices[0].click()
        e2e.settles(lambda: self.assertEqual(run.dialog().timestamp.accessible.description, ""), "no reason at VGA")

        view.quit.click()
        self.assert_exits_255(run)

    def test_tree_stays_as_at_start_through_use(self):
        # Enabling a control made the toolkit guess its label pairs anew:
        # the last radio box's empty title then named the indicator light.
        def choose(group, item):
            return (lambda view: getattr(view, group).choices[item].click(),
                    lambda view: self.assertEqual(getattr(view, group).selected, item))
        changes = [
            ("the light off", lambda view: view.light.click(), lambda view: self.assertFalse(view.light.checked)),
            ("the light on", lambda view: view.light.click(), lambda view: self.assertTrue(view.light.checked)),
            ("the timestamp on", lambda view: view.timestamp.click(),
             lambda view: self.assertTrue(view.timestamp.checked)),
            ("the mark on", lambda view: view.mark.click(),
             lambda view: self.assertTrue(view.mark.checked and view.mark_text.enabled)),
            ("a mark typed", lambda view: run.type_into(view.mark_text, "Cam 7"),
             lambda view: self.assertEqual(view.mark_text.text, "Cam 7")),
            ("the first frame rate", *choose("frame_rate", 0)),
            ("the third frame rate", *choose("frame_rate", 2)),
            ("the second frame rate", *choose("frame_rate", 1)),
            ("the second record time", *choose("record_time", 1)),
            ("the third record time", *choose("record_time", 2)),
            ("the first record time", *choose("record_time", 0)),
            ("QVGA", *choose("resolution", 1)),
            ("VGA", *choose("resolution", 0)),
            ("Set to Default", lambda view: view.default.click(),
             lambda view: self.assertEqual(view.settings, FACTORY_DEFAULTS)),
        ]
        for language, arguments in (("English", ()), ("Japanese", ("-l", "ja"))):
            with self.case(language):
                self.put("VER.BIN", version_record(0, 1, 0, 0x00, 1))
                run = self.start(*arguments)
                run.dialog()
                time.sleep(0.3)
                start = tree(run.dialog().frame)
                if language == "English":
                    self.assertIn(("label", "Resolution", [("panel", ""), ("radio button", "VGA(640*480)"),
                                                            ("radio button", "QVGA(320*240)")], [], []),
                                  list(tree_nodes(start)))
                for what, change, done in changes:
                    change(run.dialog())
                    run.dialog_where(done, what)
                    # The toolkit guesses anew when it next idles.
                    time.sleep(0.3)
                    self.assertEqual(tree(run.dialog().frame), start, f"the tree after {what}")

                run.dialog().quit.click()
                self.assert_exits_255(run)

    def test_keyboard_stays_on_the_dialog_after_use(self):
        """After a box and after Set to Default the keyboard is on a control
        of the dialog: the one that had it, or the first row."""
        def focused(what):
            def check():
                found = [(node.getRoleName(), node.name) for node in e2e._descendants(run.dialog().frame)
                         if e2e._has(node, pyatspi.STATE_FOCUSED)]
                return found or None
            return e2e.eventually(lambda: e2e._safe(check), f"a focused control {what}")
        run = self.start()
        run.dismiss(run.message_box())
        self.assertEqual(focused("after the box about missing files"), [("radio button", "VGA(640*480)")])

        run.dialog().mark.click()
        run.type_into(run.dialog().mark_text, "Cam 7")
        # The defaults turn the mark off and disable its field.
        e2e.press_key("alt+s")
        run.dialog_where(lambda view: self.assertFalse(view.mark_text.enabled), "the defaults")
        self.assertEqual(focused("after Alt+S from the mark's field"), [("radio button", "VGA(640*480)")])

        os.mkdir(os.path.join(self.drive, "CONFIG.BIN"))
        run.dialog().ok.click()
        box = run.message_box()
        self.assertEqual(box.caption, "Error")
        run.dismiss(box)
        self.assertEqual(focused("after OK's error box"), [("push button", "OK")])
        run.dialog().quit.click()
        self.assert_exits_255(run)

    def test_waiting_line_is_read_where_it_is_seen(self):
        self.put("VER.BIN", version_record(0, 1, 0, 0x00, 1))
        past = time.time() - 3600
        os.utime(os.path.join(self.drive, "VER.BIN"), (past, past))
        run = self.start()
        self.click_timed(run.dialog().ok)
        run.dismiss(run.restart_box())
        self.assert_exits_255(run)

        run = self.start()
        frame = run.dialog().frame
        read = [node.name for node in e2e._descendants(frame)
                if node.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON) and node.name
                and e2e._has(node, pyatspi.STATE_SHOWING)]
        waiting, = [name for name in read if name.endswith("wait for the camera's restart.")]
        # Under the controls, above the buttons and the drive's path.
        self.assertEqual(read[read.index(waiting) - 1:], ["Description Mark Demo:", waiting, "OK", "Quit",
                                                          "Set to Default", self.drive])
        run.dialog().quit.click()
        self.assert_exits_255(run)

    def test_stored_mark_is_named(self):
        """The preview and its name say what the camera burns in: with the
        mark on and nothing typed, the stored mark, which OK leaves as it
        is; also after the mark box is switched off (which empties the
        field) and on again."""
        mark_file = bytes(range(256)) * 60
        self.put("VER.BIN", version_record(0, 1, 0, 0x02, 1))
        self.put("WM.BIN", mark_file)
        run = self.start()
        view = run.dialog()
        stored = ("Description mark preview: the mark stored on the camera",
                  "The picture in WM.BIN, as the camera burns it into the video.")
        self.assertEqual((view.preview.name, view.preview.description), stored)
        stored_pixels = run.preview_pixels(view)
        self.assertNotEqual(stored_pixels, e2e.BLACK_PREVIEW)

        view.mark.click()
        e2e.settles(lambda: self.assertEqual(
            (run.dialog().preview.name, run.preview_pixels(view)),
            ("Description mark preview: empty", e2e.BLACK_PREVIEW)), "an empty preview with the mark off")
        view.mark.click()
        e2e.settles(lambda: self.assertEqual(
            (run.dialog().preview.name, run.dialog().preview.description, run.preview_pixels(view)),
            (*stored, stored_pixels)), "the stored mark with the mark on again")

        view = run.dialog()
        self.assertEqual(view.mark_text.text, "")
        clicked = self.click_timed(view.ok)
        run.dismiss(run.restart_box())
        self.assert_exits_255(run)
        self.assertEqual(self.read("WM.BIN"), mark_file)
        self.assert_config_record(self.read("CONFIG.BIN"), e2e.Settings(0, 1, 0, True, False, True), clicked)

    def test_field_says_how_much_fits(self):
        """The preview keeps what fits in the camera's 96 pixels; the line
        under the field, and the field's description, say how much."""
        self.put("VER.BIN", version_record(0, 1, 0, 0x02, 1))
        run = self.start()
        view = run.dialog()
        self.assertEqual(view.mark_text.accessible.description, "")
        run.type_into(view.mark_text, "W" * 30)

        def cut():
            view = run.dialog()
            self.assertEqual(view.mark_text.text, "W" * 30)
            fitted = view.preview.name.removeprefix("Description mark preview: ")
            self.assertTrue(0 < len(fitted) < 30 and set(fitted) == {"W"}, view.preview.name)
            line = f"{len(fitted)} of 30 characters fit"
            self.assertEqual(view.mark_text.accessible.description, line)
            self.assertIn(line, view.labels)
        e2e.settles(cut, "the line about the cut text")

        # Typed over the whole text.
        e2e.press_key("ctrl+a")
        e2e._xdotool("type", "--delay", "20", "Cam 7")

        def fits():
            view = run.dialog()
            self.assertEqual((view.mark_text.text, view.mark_text.accessible.description), ("Cam 7", ""))
            self.assertFalse([label for label in view.labels if label.endswith("characters fit")])
        e2e.settles(fits, "no line once the text fits")
        run.dialog().quit.click()
        self.assert_exits_255(run)

    def test_clock_keeps_the_selection_and_changes_once_a_second(self):
        """The clock field can be read and copied while it runs: a selection
        and its caret stay across the ticks, and a screen reader hears a
        change of the text no more than once a second."""
        self.put("VER.BIN", version_record(0, 1, 0, 0x00, 1))
        run = self.start()
        view = run.dialog()
        clock = view.date_time.accessible
        e2e.eventually(lambda: e2e._text(clock) or None, "the clock")

        changes = []

        def on_change(event):
            if event.source == clock:
                changes.append(event.type)
        pyatspi.Registry.registerEventListener(on_change, "object:text-changed")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, on_change, "object:text-changed")

        # A selection made with the keyboard: the caret at its end.
        view.date_time.click()
        e2e.press_key("Home")
        for _ in range(4):
            e2e.press_key("shift+Right")
        text = clock.queryText()
        e2e.settles(lambda: self.assertEqual(text.getSelection(0), (0, 4)), "the selection")
        shown = e2e._text(clock)

        started = time.monotonic()
        context = GLib.MainContext.default()
        while time.monotonic() - started < 3.2:
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)
        self.assertNotEqual(e2e._text(clock), shown, "the clock ran")
        self.assertEqual((text.getNSelections(), text.getSelection(0), text.caretOffset), (1, (0, 4), 4))
        # A change is a deletion and an insertion: 3.2 s see 3 or 4 changes,
        # where the ticks every half second would make 7.
        self.assertTrue(6 <= len(changes) <= 8, f"{len(changes)} text events in 3.2 s")

        e2e.press_key("shift+Right")
        e2e.settles(lambda: self.assertEqual(text.getSelection(0), (0, 5)), "the selection grown from its end")
        run.dialog().quit.click()
        self.assert_exits_255(run)


if __name__ == "__main__":
    e2e.main()
