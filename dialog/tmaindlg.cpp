// TMainDlg: the dialog's fields, its response table, Calculate and Clear.
#include "tmaindlg.h"

#include <iterator>

#include "calculation.h"
#include "winapi.h"

// Connects a dialog's sixteen edit controls to the loan calculation. The constructor makes one
// control a field; a command then comes through Find to the response table, which leads to
// OnCalculate or OnClear. OnCalculate wraps the controls in a DialogFields and hands it to
// quelbor::Calculate, which reads its inputs from the controls and writes its results back through
// that object. The numeric value of quelbor::Field ties the parts together, as it indexes both the
// control ids and the array of controls.
TMainDlgXfer TMainDlgData;

// Checks the count only; ids in the wrong order would still compile and tie fields to the wrong
// controls.
static_assert(std::size(kFieldControlIds) == quelbor::kFieldCount, "one edit control a field");

namespace {

// An edit member of dialog for field, with the dialog's text limit.
TEdit* NewField(TMainDlg* dialog, quelbor::Field field) {
  return new TEdit(dialog, kFieldControlIds[static_cast<int>(field)], quelbor::kFieldTextLength);
}

// The calculation's three operations on the dialog's edit controls.
class DialogFields : public quelbor::FieldOperations {
 public:
  // fields: the sixteen edit members, in the order of quelbor::Field.
  explicit DialogFields(TEdit* const (&fields)[quelbor::kFieldCount]) : Fields(fields) {}

  void Read(quelbor::Field field, char* buffer, int count) override {
    // Copies at most count - 1 characters and ends them with a NUL: a count of 10 gives up to 9.
    GetWindowText(Handle(field), buffer, count);
  }
  void Write(quelbor::Field field, const char* text) override { SetWindowText(Handle(field), text); }
  void Warn(const char* text) override {
    MessageBeep(MB_ICONASTERISK);
    // Returns only once the user closes the box, so the calculation waits here in the middle of
    // its run.
    MessageBox(nullptr, text, "ERROR", MB_OK | MB_ICONEXCLAMATION);
  }

 private:
  HWND Handle(quelbor::Field field) const { return Fields[static_cast<int>(field)]->GetHandle(); }

  // A reference to the caller's array, not a copy: the array must outlive this object.
  TEdit* const (&Fields)[quelbor::kFieldCount];
};

}  // namespace

const TResponseTableEntry<TMainDlg> TMainDlg::ResponseTable[] = {
  // Id            Notify  Handler
  { CM_CALCULATE,  0,      &TMainDlg::OnCalculate },
  { CM_CLEAR,      0,      &TMainDlg::OnClear     },
};

TMainDlg::TMainDlg(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module) {
  MyChild = NewField(this, quelbor::Field::Child);
  MyCar = NewField(this, quelbor::Field::Car);
  MyIncome = NewField(this, quelbor::Field::Income);
  MyInterest = NewField(this, quelbor::Field::Interest);
  MyMastercard = NewField(this, quelbor::Field::Mastercard);
  MyOther = NewField(this, quelbor::Field::Other);
  MyPayment = NewField(this, quelbor::Field::Payment);
  MyPrinciple = NewField(this, quelbor::Field::Principle);
  MySolution = NewField(this, quelbor::Field::Solution);
  MyStoreCr1 = NewField(this, quelbor::Field::StoreCr1);
  MyStoreCr2 = NewField(this, quelbor::Field::StoreCr2);
  MyStoreCr3 = NewField(this, quelbor::Field::StoreCr3);
  MyStudent = NewField(this, quelbor::Field::Student);
  MyTerm = NewField(this, quelbor::Field::Term);
  MyTotal = NewField(this, quelbor::Field::Total);
  MyVisa = NewField(this, quelbor::Field::Visa);
  // A global, so it outlives each dialog, and all instances share the one buffer.
  SetTransferBuffer(&TMainDlgData);
}

// Destroys the window while the TMainDlg part still exists, before the base destructor runs.
TMainDlg::~TMainDlg() { Destroy(IDCANCEL); }

bool TMainDlg::EvInitDialog(HWND hWndFocus) { return TDialog::EvInitDialog(hWndFocus); }

bool TMainDlg::Find(TEventInfo& eventInfo, TEqualOperator equal) {
  // The dialog's own entries come first; TDialog is asked only when none of them matches.
  return SearchResponseTable(ResponseTable, this, eventInfo, equal) || TDialog::Find(eventInfo, equal);
}

void TMainDlg::OnCalculate() {
  // Handle indexes this by field number, so the order must be that of quelbor::Field. Two swapped
  // members would still compile, and a missing one would leave a null pointer at the end.
  TEdit* const fields[quelbor::kFieldCount] = {
    MyChild,  MyCar,      MyIncome,   MyInterest, MyMastercard, MyOther, MyPayment, MyPrinciple,
    MySolution, MyStoreCr1, MyStoreCr2, MyStoreCr3, MyStudent, MyTerm,  MyTotal,   MyVisa,
  };
  DialogFields dialogFields(fields);
  quelbor::Calculate(dialogFields);
}

// Blanks inputs and results alike, straight in the controls, without touching TMainDlgData.
// Nothing ties this list to kFieldCount, so a new field needs its own line here.
void TMainDlg::OnClear() {
  SetWindowText(MyVisa->GetHandle(), "");
  SetWindowText(MyMastercard->GetHandle(), "");
  SetWindowText(MyIncome->GetHandle(), "");
  SetWindowText(MyOther->GetHandle(), "");
  SetWindowText(MyPayment->GetHandle(), "");
  SetWindowText(MyPrinciple->GetHandle(), "");
  SetWindowText(MyInterest->GetHandle(), "");
  SetWindowText(MyChild->GetHandle(), "");
  SetWindowText(MyCar->GetHandle(), "");
  SetWindowText(MySolution->GetHandle(), "");
  SetWindowText(MyStudent->GetHandle(), "");
  SetWindowText(MyTerm->GetHandle(), "");
  SetWindowText(MyTotal->GetHandle(), "");
  SetWindowText(MyStoreCr1->GetHandle(), "");
  SetWindowText(MyStoreCr2->GetHandle(), "");
  SetWindowText(MyStoreCr3->GetHandle(), "");
}
