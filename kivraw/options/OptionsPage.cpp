/*
 * Ties the dialog's controls to the settings through a table of bindings and builds those
 * controls. A page creates its controls with the helper methods, which name them and record tab
 * stops in the order of the calls, and adds bindings with Bind. LoadBindings copies settings into
 * the controls; StoreBindings copies them back, checking typed numbers on the way. Both walk the
 * same table and choose by its rule, so one entry describes both directions. Button groups use the
 * position of an option as its id, which the Choice rule relies on.
 */
#include "options/OptionsPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "options/OptionsLogic.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/Util.h"

namespace Options {

// Message number 0 selects the fixed text, read as UTF-8; a null pointer then gives an empty
// label.
QString Msg(int message, const char* fixed) {
  return message != 0 ? Messages::Text(message) : QString::fromUtf8(fixed ? fixed : "");
}

// ---- the binding table ---------------------------------------------------------

Binding Binding::Set(QCheckBox* box, Param::IntegerSetting s) {
  // Each of these makers sets the rule together with a control of the matching class. LoadBindings
  // and StoreBindings cast the control by the rule alone without checking, so a binding put
  // together by hand must keep the same pairing.
  Binding b;
  b.rule = Rule::Set;
  b.control = box;
  b.integer = s;
  return b;
}

// Differs from Set only on loading: a setting of 2 checks a Set box but leaves a One box clear.
// Both store 1 or 0.
Binding Binding::One(QCheckBox* box, Param::IntegerSetting s) {
  Binding b;
  b.rule = Rule::One;
  b.control = box;
  b.integer = s;
  return b;
}

Binding Binding::Text(QLineEdit* box, Param::TextSetting s) {
  Binding b;
  b.rule = Rule::Text;
  b.control = box;
  b.text = s;
  return b;
}

// Loads like Text, but a trailing backslash is removed on storing.
Binding Binding::Path(QLineEdit* box, Param::TextSetting s) {
  Binding b;
  b.rule = Rule::Path;
  b.control = box;
  b.text = s;
  return b;
}

// `messages` goes to the integer check in StoreBindings in the order given here. The limits share
// their fields with Single and are cast back to 16 bits there.
Binding Binding::Whole(QLineEdit* box, Param::IntegerSetting s, int16_t minimum, int16_t maximum,
                       std::array<int16_t, 3> messages) {
  Binding b;
  b.rule = Rule::Whole;
  b.control = box;
  b.integer = s;
  b.minimum = minimum;
  b.maximum = maximum;
  b.messages = messages;
  return b;
}

Binding Binding::Single(QLineEdit* box, Param::SingleSetting s, float minimum, float maximum,
                        std::array<int16_t, 3> messages) {
  Binding b;
  b.rule = Rule::Single;
  b.control = box;
  b.single = s;
  b.minimum = minimum;
  b.maximum = maximum;
  b.messages = messages;
  return b;
}

// codes[k] is the setting value of the option with id k. otherOption is the id selected on loading
// when no code matches; noneValue is stored when the chosen id has no code. Example: with codes
// {0, 2}, a setting of 2 selects option 1, and storing option 1 writes 2 again.
Binding Binding::Choice(QButtonGroup* group, Param::IntegerSetting s, std::vector<int16_t> codes, int otherOption,
                        int16_t noneValue) {
  Binding b;
  b.rule = Rule::Choice;
  b.control = group;
  b.integer = s;
  b.codes = std::move(codes);
  b.otherOption = otherOption;
  b.noneValue = noneValue;
  return b;
}

Binding Binding::Index(QComboBox* list, Param::IntegerSetting s, int fallback) {
  Binding b;
  b.rule = Rule::Index;
  b.control = list;
  b.integer = s;
  // Here otherOption holds a list position, used on loading when the setting lies outside the
  // list.
  b.otherOption = fallback;
  return b;
}

// Overwrites what the controls show, including edits not yet stored. Lists must be filled before
// this runs, since the Index rule checks against their current count.
void LoadBindings(const std::vector<Binding>& bindings) {
  using Rule = Binding::Rule;
  for (const Binding& b : bindings) {
    switch (b.rule) {
      case Rule::Set: static_cast<QCheckBox*>(b.control)->setChecked(Param::Int(b.integer) != 0); break;
      case Rule::One: static_cast<QCheckBox*>(b.control)->setChecked(Param::Int(b.integer) == 1); break;
      case Rule::Text:
      case Rule::Path: static_cast<QLineEdit*>(b.control)->setText(Param::Txt(b.text)); break;
      case Rule::Whole: static_cast<QLineEdit*>(b.control)->setText(QString::number(Param::Int(b.integer))); break;
      case Rule::Single: static_cast<QLineEdit*>(b.control)->setText(LocaleNumber(Param::Sng(b.single))); break;
      case Rule::Choice: {
        int option = b.otherOption;
        for (size_t k = 0; k < b.codes.size(); ++k) {
          // The first match wins if a code occurs twice.
          if (b.codes[k] == Param::Int(b.integer)) {
            option = static_cast<int>(k);
            break;
          }
        }
        Select(static_cast<QButtonGroup*>(b.control), option);
        break;
      }
      case Rule::Index: {
        auto* list = static_cast<QComboBox*>(b.control);
        const int16_t index = Param::Int(b.integer);
        // An empty list sends any value to the fallback. A fallback of -1 leaves the list without
        // a selection, and StoreBindings then keeps the setting as it was.
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : b.otherOption);
        break;
      }
    }
  }
}

// Works entry by entry with no rollback: a number that fails its check keeps its old setting,
// while the entries before and after it are still stored. Messages therefore come in the order in
// which the bindings were added.
void StoreBindings(const std::vector<Binding>& bindings) {
  using Rule = Binding::Rule;
  for (const Binding& b : bindings) {
    switch (b.rule) {
      case Rule::Set:
      case Rule::One: Param::Int(b.integer) = static_cast<QCheckBox*>(b.control)->isChecked() ? 1 : 0; break;
      case Rule::Text: Param::Txt(b.text) = static_cast<QLineEdit*>(b.control)->text(); break;
      case Rule::Path:
        Param::Txt(b.text) = Util::StripTrailingBackslash(static_cast<QLineEdit*>(b.control)->text());
        break;
      case Rule::Whole: {
        const QString text = static_cast<QLineEdit*>(b.control)->text();
        if (Util::ValidateIntegerText(text, b.messages[0], b.messages[1], b.messages[2],
                                      static_cast<int16_t>(b.minimum), static_cast<int16_t>(b.maximum))) {
          // The check has already limited the text to the 16-bit range of the binding, so neither
          // toInt nor the cast can overflow here.
          Param::Int(b.integer) = static_cast<int16_t>(text.toInt());
        }
        break;
      }
      case Rule::Single: {
        const QString text = static_cast<QLineEdit*>(b.control)->text();
        if (Util::ValidateSingleText(text, b.messages[0], b.messages[1], b.messages[2], b.minimum, b.maximum)) {
          Param::Sng(b.single) = Util::TextToSingle(text);
        }
        break;
      }
      case Rule::Choice: {
        const int chosen = ChosenId(static_cast<QButtonGroup*>(b.control));
        // Covers both cases without a code: nothing checked (-1), and an option whose id lies past
        // the end of `codes`, such as one selected through otherOption.
        Param::Int(b.integer) = chosen >= 0 && chosen < static_cast<int>(b.codes.size())
                                    ? b.codes[static_cast<size_t>(chosen)]
                                    : b.noneValue;
        break;
      }
      case Rule::Index: {
        const int index = static_cast<QComboBox*>(b.control)->currentIndex();
        // -1 means no current entry, for instance typed text in an editable list that was never
        // picked; the setting then stays.
        if (index >= 0) Param::Int(b.integer) = static_cast<int16_t>(index);
        break;
      }
    }
  }
}

// Gives the id of the first checked button, or -1 when none is checked, as after ClearGroup.
int ChosenId(const QButtonGroup* group) {
  for (QAbstractButton* b : group->buttons()) {
    if (b->isChecked()) return group->id(b);
  }
  return -1;
}

// An id without a button changes nothing, so the option checked before stays checked.
void Select(QButtonGroup* group, int id) {
  if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

void ClearGroup(QButtonGroup* group) {
  // An exclusive group keeps its checked button checked.
  const bool exclusive = group->exclusive();
  // Exclusivity is lifted for the loop and then put back as found, so a group that was not
  // exclusive does not become so.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(exclusive);
}

// ---- the controls --------------------------------------------------------------

QCheckBox* OptionsPage::Check(QWidget* parent, const char* name, int message, const char* fixed,
                              TabStop::Condition when) {
  auto* c = new QCheckBox(Msg(message, fixed), parent);
  c->setObjectName(QLatin1String(name));
  // Recorded at creation, so the order in which a page creates its controls is the order of its
  // stops.
  Stop(c, when);
  return c;
}

QRadioButton* OptionsPage::Option(QWidget* parent, const QString& name, int message, const char* fixed) {
  // An "&" between words ("Date & Time") is the character itself, not an access key.
  auto* o = new QRadioButton(Msg(message, fixed).replace(QLatin1String(" & "), QLatin1String(" && ")), parent);
  // No tab stop is recorded here; Group does that when the option joins its group, and Unstopped
  // leaves it out.
  o->setObjectName(name);
  return o;
}

QPushButton* OptionsPage::Button(QWidget* parent, const char* name, int message, const char* fixed,
                                 TabStop::Condition when) {
  auto* b = new QPushButton(Msg(message, fixed), parent);
  b->setObjectName(QLatin1String(name));
  Stop(b, when);
  return b;
}

QLineEdit* OptionsPage::Box(QWidget* parent, const char* name, int maxLength, TabStop::Condition when) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  // A length of 0 leaves both text length and width to Qt's defaults. Otherwise the box is sized
  // for one digit more than allowed plus 12 pixels: a length of 4 gives the width of "00000" and
  // 12.
  if (maxLength > 0) {
    e->setMaxLength(maxLength);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(maxLength + 1, QLatin1Char('0'))) + 12);
  }
  Stop(e, when);
  return e;
}

QLabel* OptionsPage::Label(QWidget* parent, const char* name, int message, const char* fixed) {
  auto* l = new QLabel(Msg(message, fixed), parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

QGroupBox* OptionsPage::Frame(QWidget* parent, const char* name, int message, const char* fixed) {
  auto* f = new QGroupBox(Msg(message, fixed), parent);
  f->setObjectName(QLatin1String(name));
  return f;
}

QComboBox* OptionsPage::List(QWidget* parent, const char* name, bool editable) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  c->setEditable(editable);
  if (editable) {
    // Typed text neither completes from the list nor joins it.
    c->setCompleter(nullptr);
    c->setInsertPolicy(QComboBox::NoInsert);
  }
  Stop(c);
  return c;
}

// Numbers the options 0, 1, 2 and so on in the order listed. That order must match the `codes` of
// a Choice binding; inserting an option in the middle shifts the meaning of those after it. The
// group belongs to the page widget and goes away with it.
QButtonGroup* OptionsPage::Unstopped(std::initializer_list<QRadioButton*> options) {
  auto* g = new QButtonGroup(page_);
  int id = 0;
  for (QRadioButton* o : options) g->addButton(o, id++);
  return g;
}

QButtonGroup* OptionsPage::Group(std::initializer_list<QRadioButton*> options, TabStop::Condition when) {
  QButtonGroup* g = Unstopped(options);
  for (QRadioButton* o : options) Stop(o, when);
  return g;
}

// Only notes the control and its condition; the tab order itself is not set here.
void OptionsPage::Stop(QWidget* control, TabStop::Condition when) { stops_.push_back({control, when}); }

// Appends, so a page may call it several times; the order is kept and is the order of loading and
// storing.
void OptionsPage::Bind(std::initializer_list<Binding> bindings) {
  bindings_.insert(bindings_.end(), bindings.begin(), bindings.end());
}

}  // namespace Options
