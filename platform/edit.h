// TEdit: an edit control of a dialog, attached by its control id when the
// dialog's window is set up.
#ifndef QUELBOR_PLATFORM_EDIT_H
#define QUELBOR_PLATFORM_EDIT_H

#include "window.h"

class TEdit : public TWindow {
 public:
  // textLen counts the terminating zero: the control holds at most
  // textLen - 1 characters and transfers textLen bytes (0: no limit, no transfer).
  TEdit(TWindow* parent, int resourceId, UINT textLen = 0, TModule* module = nullptr);

  // Attaches to the parent dialog's control resourceId; a missing control or
  // one that is no edit control is reported and gives false.
  bool Create() override;
  // The control's window belongs to its dialog; detaching leaves it there.
  void Destroy(int retVal = 0) override;

  // Sets the text from the first textLen bytes of buffer (up to a zero).
  UINT Transfer(void* buffer) override;

 private:
  int ResourceId;
  UINT TextLen;
};

#endif
