# For the end-to-end test: what a screen reader sees of the running program,
# read over AT-SPI from outside it. Prints the dialog's edit fields in order,
# one "name<TAB>state,state,...<TAB>labelled-by" line each.
#   e2e_atspi.py APPLICATION-NAME DIALOG-NAME SECONDS
import sys
import time

import pyatspi


def find(node, role, name):
    if node is None:
        return None
    if node.getRole() == role and node.name == name:
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), role, name)
        if found is not None:
            return found
    return None


def dialog_of(application, dialog):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == application:
            return find(app, pyatspi.ROLE_DIALOG, dialog)
    return None


def main():
    application, dialog, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    deadline = time.monotonic() + seconds
    found = None
    while found is None:
        try:
            found = dialog_of(application, dialog)
        except Exception:  # the bus or the program still starting
            found = None
        if found is None:
            if time.monotonic() > deadline:
                print(f"no dialog {dialog!r} of {application!r} on the accessibility bus", file=sys.stderr)
                return 1
            time.sleep(0.2)
    client = found.getChildAtIndex(0)
    for i in range(client.childCount):
        field = client.getChildAtIndex(i)
        if field.getRole() != pyatspi.ROLE_TEXT:
            continue
        states = sorted(pyatspi.stateToString(s) for s in field.getState().getStates()
                        if s in (pyatspi.STATE_EDITABLE, pyatspi.STATE_READ_ONLY))
        labels = [r.getTarget(0).name for r in field.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY and r.getNTargets() > 0]
        print(f"{field.name}\t{','.join(states)}\t{','.join(labels)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
