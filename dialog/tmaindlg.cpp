// TMainDlg: the dialog's fields, its response table, Calculate and Clear.
#include "tmaindlg.h"

#include "calculation.h"
#include "winapi.h"

// Connects sixteen edit controls to quelbor::Calculate. The constructor creates the controls in
// the member order of TMainDlgXfer and hands the base class this one global buffer, which every
// instance of the dialog shares. Commands arrive through Find and the response table: OnCalculate
// wraps the edit pointers in a DialogFields, through which the calculation reads, writes and
// warns, while OnClear blanks the controls directly.
TMainDlgXfer TMainDlgData;

namespace {

const UINT kFieldTextLength = 255;

// The calculation's three operations on the dialog's edit controls.
class DialogFields : public quelbor::FieldOperations {
 public:
  // fields: the sixteen edit members, in the order of quelbor::Field.
  explicit DialogFields(TEdit* const (&fields)[quelbor::kFieldCount]) : Fields(fields) {}

  void Read(quelbor::Field field, char* buffer, int count) override {
    // At most count - 1 characters are copied, plus the terminator, so longer text is cut to fit.
    GetWindowText(Handle(field), buffer, count);
  }
  void Write(quelbor::Field field, const char* text) override { SetWindowText(Handle(field), text); }
  void Warn(const char* text) override {
    MessageBeep(MB_ICONASTERISK);
    // The box has no owner window, and the calculation resumes only after MessageBox returns.
    MessageBox(nullptr, text, "ERROR", MB_OK | MB_ICONEXCLAMATION);
  }

 private:
  // The enum value is the array index: 0 gives MyChild, 7 gives MyPrinciple.
  HWND Handle(quelbor::Field field) const { return Fields[static_cast<int>(field)]->GetHandle(); }

  // Refers to the caller's array without copying it, so that array must outlive this object.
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
  // Creation order must match the members of TMainDlgXfer, since the buffer holds one text per
  // control by position.
  MyChild = new TEdit(this, IDC_CHILD, kFieldTextLength);
  MyCar = new TEdit(this, IDC_CAR, kFieldTextLength);
  MyIncome = new TEdit(this, IDC_INCOME, kFieldTextLength);
  MyInterest = new TEdit(this, IDC_INTEREST, kFieldTextLength);
  MyMastercard = new TEdit(this, IDC_MASTERCARD, kFieldTextLength);
  MyOther = new TEdit(this, IDC_OTHER, kFieldTextLength);
  MyPayment = new TEdit(this, IDC_PAYMENT, kFieldTextLength);
  MyPrinciple = new TEdit(this, IDC_PRINCIPLE, kFieldTextLength);
  MySolution = new TEdit(this, IDC_SOLUTION, kFieldTextLength);
  MyStoreCr1 = new TEdit(this, IDC_STORECR1, kFieldTextLength);
  MyStoreCr2 = new TEdit(this, IDC_STORECR2, kFieldTextLength);
  MyStoreCr3 = new TEdit(this, IDC_STORECR3, kFieldTextLength);
  MyStudent = new TEdit(this, IDC_STUDENT, kFieldTextLength);
  MyTerm = new TEdit(this, IDC_TERM, kFieldTextLength);
  MyTotal = new TEdit(this, IDC_TOTAL, kFieldTextLength);
  MyVisa = new TEdit(this, IDC_VISA, kFieldTextLength);
  SetTransferBuffer(&TMainDlgData);
}

TMainDlg::~TMainDlg() { Destroy(IDCANCEL); }

bool TMainDlg::EvInitDialog(HWND hWndFocus) { return TDialog::EvInitDialog(hWndFocus); }

bool TMainDlg::Find(TEventInfo& eventInfo, TEqualOperator equal) {
  // The dialog's own table is searched first; TDialog sees the event only when nothing there
  // matches.
  return SearchResponseTable(ResponseTable, this, eventInfo, equal) || TDialog::Find(eventInfo, equal);
}

void TMainDlg::OnCalculate() {
  // Must follow quelbor::Field order, as kFieldControlIds does: two swapped entries still compile,
  // but exchange the fields' values.
  TEdit* const fields[quelbor::kFieldCount] = {
    MyChild,  MyCar,      MyIncome,   MyInterest, MyMastercard, MyOther, MyPayment, MyPrinciple,
    MySolution, MyStoreCr1, MyStoreCr2, MyStoreCr3, MyStudent, MyTerm,  MyTotal,   MyVisa,
  };
  DialogFields dialogFields(fields);
  quelbor::Calculate(dialogFields);
}

// Blanks inputs and results alike, without writing to TMainDlgData.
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
