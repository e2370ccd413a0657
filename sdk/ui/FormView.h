#pragma once
// A form of the model as a modal driver sees it (IModalForm): the controls
// listed with their state, and a user's actions on them.
#include <string>
#include <vector>

#include "ModalForm.h"
#include "ui/Forms.h"

class TModalFormView : public IModalForm {
 public:
  explicit TModalFormView(TForm& form) : form_(form) {}
  TForm& Form() const { return form_; }

  std::string Caption() const override { return form_.Caption; }
  std::string ClassName() const override { return form_.ClassName(); }
  bool IsMessageBox() const override { return form_.IsMessageBox(); }
  std::vector<ModalControl> Controls() const override;
  bool Set(const std::string& name, const std::string& value, std::string* error) override;
  bool Click(const std::string& name, std::string* error) override;
  bool SelectTab(const std::string& caption, std::string* error) override;
  bool PressKey(const std::string& name, int key, std::string* error) override;
  int ModalResult() const override { return form_.ModalResult; }

 private:
  // The named control a user can reach; nullptr with *error set otherwise.
  TControl* Reach(const std::string& name, std::string* error) const;
  TForm& form_;
};
