// One page (tab) of the options dialog. A page builds its controls in the
// order the Tab key visits them, so its tab stops are recorded as it builds
// them, and it binds its plain controls to their settings in one table
// (control <-> setting <-> rule and range) that loading and storing both
// walk. What a setting does beyond its value (a menu check, a toolbar
// button, a recomputation) stays with the dialog.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "settings/SettingIndex.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QRadioButton;
class QWidget;

namespace Options {

// A control that takes the Tab key, and when.
struct TabStop {
  QWidget* control;
  enum Condition { Always, IfChosen, FixedDate, FieldMap, HorizonMap } when;
};

// A control bound to a setting.
struct Binding {
  enum class Rule {
    Set,     // check box ticked by any value but 0; stores 1 or 0
    One,     // check box ticked exactly by 1; stores 1 or 0
    Text,    // box holding the text setting as it is
    Path,    // box holding a folder or file, stored without a trailing backslash
    Whole,   // box holding a whole number in [minimum, maximum]; refused with `messages`
    Single,  // box holding a single in [minimum, maximum] in the user's locale; refused with `messages`
    Choice,  // option group: option k stands for the value codes[k]
    Index,   // list: the entry whose index the setting holds
  };
  Rule rule = Rule::Set;
  QObject* control = nullptr;
  Param::IntegerSetting integer = {};
  Param::SingleSetting single = {};
  Param::TextSetting text = {};
  float minimum = 0, maximum = 0;
  std::array<int16_t, 3> messages{};  // empty, not a number, out of range
  std::vector<int16_t> codes;         // Choice
  int otherOption = 0;    // Choice: chosen for a value among no code; Index: entry for an index out of the list
  int16_t noneValue = 0;  // Choice: stored when no option is chosen

  static Binding Set(QCheckBox* box, Param::IntegerSetting s);
  static Binding One(QCheckBox* box, Param::IntegerSetting s);
  static Binding Text(QLineEdit* box, Param::TextSetting s);
  static Binding Path(QLineEdit* box, Param::TextSetting s);
  static Binding Whole(QLineEdit* box, Param::IntegerSetting s, int16_t minimum, int16_t maximum,
                       std::array<int16_t, 3> messages);
  static Binding Single(QLineEdit* box, Param::SingleSetting s, float minimum, float maximum,
                        std::array<int16_t, 3> messages);
  static Binding Choice(QButtonGroup* group, Param::IntegerSetting s, std::vector<int16_t> codes, int otherOption,
                        int16_t noneValue);
  static Binding Index(QComboBox* list, Param::IntegerSetting s, int fallback);
};

// Puts each setting into its control, in the order of the table.
void LoadBindings(const std::vector<Binding>& bindings);
// Stores each control into its setting, in the order of the table; a box
// whose text is refused keeps its setting and shows its message.
void StoreBindings(const std::vector<Binding>& bindings);

// The option of `group` that is checked, -1 when none is.
int ChosenId(const QButtonGroup* group);
// Checks the option `id` of `group`.
void Select(QButtonGroup* group, int id);
// Unchecks every option of `group`.
void ClearGroup(QButtonGroup* group);

class OptionsPage {
 public:
  // `page` is the tab's page; `filter` watches the controls that react to
  // clicks Qt gives them no signal for.
  OptionsPage(QWidget* page, QObject* filter) : page_(page), filter_(filter) {}
  virtual ~OptionsPage() = default;
  OptionsPage(const OptionsPage&) = delete;
  OptionsPage& operator=(const OptionsPage&) = delete;

  // The tab stops in the order the Tab key visits them.
  const std::vector<TabStop>& TabStops() const { return stops_; }
  const std::vector<Binding>& Bindings() const { return bindings_; }
  void Load() const { LoadBindings(bindings_); }
  void Store() const { StoreBindings(bindings_); }

 protected:
  // The controls of the page; those that take the Tab key become its next
  // tab stop under `when`.
  QCheckBox* Check(QWidget* parent, const char* name, int message, const char* fixed = nullptr,
                   TabStop::Condition when = TabStop::Always);
  QRadioButton* Option(QWidget* parent, const QString& name, int message, const char* fixed = nullptr);
  QPushButton* Button(QWidget* parent, const char* name, int message, const char* fixed = nullptr,
                      TabStop::Condition when = TabStop::Always);
  QLineEdit* Box(QWidget* parent, const char* name, int maxLength = 0, TabStop::Condition when = TabStop::Always);
  QLabel* Label(QWidget* parent, const char* name, int message, const char* fixed = nullptr);
  QGroupBox* Frame(QWidget* parent, const char* name, int message, const char* fixed = nullptr);
  QComboBox* List(QWidget* parent, const char* name, bool editable);
  // An option group whose options become tab stops under `when`
  // (IfChosen: only the chosen one); `Unstopped` for options placed one by one.
  QButtonGroup* Group(std::initializer_list<QRadioButton*> options, TabStop::Condition when = TabStop::IfChosen);
  QButtonGroup* Unstopped(std::initializer_list<QRadioButton*> options);
  void Stop(QWidget* control, TabStop::Condition when = TabStop::Always);
  void Bind(std::initializer_list<Binding> bindings);

  QWidget* const page_;
  QObject* const filter_;

 private:
  std::vector<TabStop> stops_;
  std::vector<Binding> bindings_;
};

// The message's text, or `fixed` where the control shows a text of its own.
QString Msg(int message, const char* fixed);

}  // namespace Options
