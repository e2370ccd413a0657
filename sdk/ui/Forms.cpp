#include "ui/Forms.h"

#include <vector>

#include "MessageBox.h"
#include "ModalForm.h"
#include "WinHelp.h"
#include "ui/FormView.h"

namespace {

std::vector<TForm*>& modal_forms() {
  static std::vector<TForm*> stack;
  return stack;
}

}  // namespace

// ---- TForm ----

HWND TForm::Handle() {
  if (!handle_) {
    TCreateParams params;
    CreateParams(params);
    params_ = params;
    handle_ = reinterpret_cast<HWND>(this);
  }
  return handle_;
}

void TForm::CreateParams(TCreateParams& params) { params.WndParent = Application().Handle; }

void TForm::Show() {
  Handle();
  Visible = true;
  ShowingChanged();
}

void TForm::Hide() {
  Visible = false;
  ShowingChanged();
}

void TForm::ShowingChanged() {
  if (!Visible) {
    show_command_ = SW_HIDE;
    return;
  }
  try {
    DoShow();
  } catch (const std::exception& e) {
    Application().HandleException(e);
  }
  switch (Position) {
    case poScreenCenter:
    case poDesktopCenter:
    case poMainFormCenter:  // a plug-in has no main form, and forms have no owner form
    case poOwnerFormCenter:
      Left = (GetSystemMetrics(SM_CXSCREEN) - Width) / 2;
      Top = (GetSystemMetrics(SM_CYSCREEN) - Height) / 2;
      break;
    default: break;
  }
  ShowWindow();
}

void TForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TForm::ShowWindow() {
  static const int commands[] = {SW_SHOWNORMAL, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};
  show_command_ = commands[WindowState];
}

int TForm::ShowModal() {
  if (Visible || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  struct Modal {
    TForm& form;
    explicit Modal(TForm& f) : form(f) {
      form.modal_ = true;
      modal_forms().push_back(&form);
    }
    ~Modal() {
      modal_forms().pop_back();
      form.modal_ = false;
      form.Hide();
    }
  } modal(*this);
  ModalResult = 0;
  Show();
  if (ModalDriver* driver = platform_modal_driver()) {
    TModalFormView view(*this);
    driver->Run(view);
  } else {
    PressKey(nullptr, VK_ESCAPE);
  }
  if (!ModalResult) ModalResult = mrCancel;  // closed by its close box
  return ModalResult;
}

TButton* TForm::FindButton(bool cancel) {
  return static_cast<TButton*>(FindControl(*this, [cancel](TControl& c) {
    auto* b = dynamic_cast<TButton*>(&c);
    return b && (cancel ? b->Cancel : b->Default) && b->Reachable();
  }));
}

void TForm::PressKey(TControl* target, int key) {
  TControl& t = target ? *target : *this;
  if (!ChildKey(t, key)) {
    auto* button = dynamic_cast<TButton*>(&t);
    if (key == VK_ESCAPE) {
      if (TButton* b = FindButton(true)) b->Click();
    } else if (key == VK_RETURN) {
      if (TButton* b = button ? button : FindButton(false)) b->Click();
    } else if (key == VK_SPACE) {
      if (button) button->Click();
      if (auto* box = dynamic_cast<TCheckBox*>(&t)) box->Toggle();
    }
  }
  if (key == VK_F1) {
    POINT mouse{};
    GetCursorPos(&mouse);
    ContextHelp(&t, mouse);
  }
}

// ---- TApplication ----

TForm* TApplication::ActiveForm() const { return modal_forms().empty() ? nullptr : modal_forms().back(); }

bool TApplication::HelpContext(int context) {
  TForm* form = ActiveForm();
  const std::string& file = form && !form->HelpFile.empty() ? form->HelpFile : HelpFile;
  if (file.empty()) return false;
  return WinHelpA(Handle, file.c_str(), HELP_CONTEXT, ULONG_PTR(std::uint32_t(context)));
}

void TApplication::HandleException(const std::exception& error) {
  MessageBoxA(Handle, error.what(), Title.c_str(), MB_OK | MB_ICONERROR);
}

TApplication& Application() {
  static TApplication application;
  return application;
}
