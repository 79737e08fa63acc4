/*
 * Computes how large a window may be on a screen and lays its children out at that factor.
 * LargestFit, CentredFramePosition and FittedWindow are pure arithmetic on rectangles; the dialog
 * filter applies the last of them whenever a dialog is shown. TextRoom and WidestText measure a
 * control in its current font, and ShrinkFontToFit lowers the font until the second fits the
 * first. TScaledLayout records places and fonts once, in its constructor, and Apply multiplies
 * those records, so the controls must exist before it is created.
 */
#include "WindowScale.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace {

constexpr int SmallestFontPixels = 6; // below this no text is legible

// A line edit's text sits this far inside its frame on each side (Qt's fixed
// horizontal margin of 2 plus one pixel of the cursor).
constexpr int EditTextInset = 3;

// Rounds to the nearest pixel, halves away from zero: 13 at 1.25 is 16.25 and gives 16, 14 gives
// 17.5 and so 18.
int Scaled(int Value, double Factor)
{
    return int(std::lround(Value * Factor));
}

int Advance(const QWidget* Widget, const QString& Text)
{
    return Widget->fontMetrics().horizontalAdvance(Text);
}

// The width inside a text field's frame, for the spin boxes and line edits.
int EditRoom(int FieldWidth)
{
    return FieldWidth - 2 * EditTextInset;
}

} // namespace

// The tighter direction decides. With 1016x794 available, a design of 1000x500 and a frame of 8,
// 36, 8, 8, the width allows 1.0 and the height 1.5, so the result is 1.0. An empty design would
// divide by zero and gets 1.0; a frame larger than the screen gives 0 instead of a negative
// factor.
double LargestFit(QSize Available, QSize Design, QMargins Frame)
{
    if (Design.isEmpty())
        return 1.0;
    const double width = double(Available.width() - Frame.left() - Frame.right()) / Design.width();
    const double height = double(Available.height() - Frame.top() - Frame.bottom()) / Design.height();
    return std::max(0.0, std::min(width, height));
}

QPoint CentredFramePosition(const QRect& Available, QSize FrameSize)
{
    const int x = Available.x() + (Available.width() - FrameSize.width()) / 2;
    const int y = Available.y() + (Available.height() - FrameSize.height()) / 2;
    // A frame larger than the area would start outside it: 1200 on 1000 gives x = -100. It is
    // pinned to the left and top edges instead and overflows to the right and below.
    return { std::max(x, Available.x()), std::max(y, Available.y()) };
}

QRect FittedWindow(const QRect& Available, QMargins Frame, QRect Current, QSize Minimum)
{
    const QSize room = Available.marginsRemoved(Frame).size();
    // Minimum is applied last and wins over the room. On 1024x600 with the assumed frame the room
    // is 1008x556, so a dialog of 700x640 becomes 700x556, unless its minimum is taller.
    QSize size = Current.size().boundedTo(room).expandedTo(Minimum);
    QRect frame(Current.topLeft() - QPoint(Frame.left(), Frame.top()), size.grownBy(Frame));
    // QRect::right() is the last pixel inside, hence the + 1: on 0 to 1023 a frame 716 wide may
    // start at 308 at most. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp requires; a frame that is too wide then stays at the left edge.
    frame.moveLeft(std::clamp(frame.left(), Available.left(), std::max(Available.left(), Available.right() + 1 - frame.width())));
    frame.moveTop(std::clamp(frame.top(), Available.top(), std::max(Available.top(), Available.bottom() + 1 - frame.height())));
    return { frame.topLeft() + QPoint(Frame.left(), Frame.top()), size };
}

namespace {

// Sees the events of the whole application and acts only on the Show event of a dialog that is a
// window of its own. It returns false throughout, so the dialog still receives the event.
class TDialogFit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(Watched);
        const QScreen* screen = dialog && dialog->isWindow() ? dialog->screen() : nullptr;
        if (!screen)
            return false;
        const QRect fitted = FittedWindow(screen->availableGeometry(), AssumedFrame, dialog->geometry(),
            dialog->minimumSizeHint().expandedTo(dialog->minimumSize()));
        if (fitted.size() != dialog->size())
            dialog->resize(fitted.size());
        // move() takes the position with the frame while geometry() is without it, so the dialog
        // is shifted by the difference rather than set to the fitted corner.
        if (fitted.topLeft() != dialog->geometry().topLeft())
            dialog->move(dialog->pos() + (fitted.topLeft() - dialog->geometry().topLeft()));
        return false;
    }
};

} // namespace

void FitDialogsToTheirScreens()
{
    // The static pointer keeps repeated calls to one filter. It is a child of qApp, so the
    // application object must exist before the first call.
    static auto* fit = new TDialogFit(qApp);
    qApp->installEventFilter(fit);
}

// Asks the style for the rectangle it leaves for the text, with the option filled in as for
// painting, so the result follows the current font, size and style.
int TextRoom(const QWidget* Widget)
{
    QStyle* style = Widget->style();
    if (const auto* label = qobject_cast<const QLabel*>(Widget))
        return label->contentsRect().width() - 2 * std::max(0, label->margin());
    if (const auto* box = qobject_cast<const QCheckBox*>(Widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    }
    if (const auto* radio = qobject_cast<const QRadioButton*>(Widget)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        return style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).width();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(Widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() - margin;
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(Widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // An editable box shows its text in a line edit, which takes its own inset from the field.
        return combo->isEditable() ? EditRoom(field.width()) : field.width();
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(Widget)) {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.buttonSymbols = spin->buttonSymbols();
        option.subControls
            = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        return EditRoom(style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, spin).width());
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(Widget)) {
        const int frame = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
        const QMargins margins = edit->textMargins();
        return EditRoom(edit->width() - 2 * frame - margins.left() - margins.right());
    }
    if (const auto* list = qobject_cast<const QListWidget*>(Widget)) {
        // An item's text is inset by the focus frame's margin plus one pixel on each side.
        const int inset = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        return list->viewport()->width() - 2 * inset;
    }
    return 0;
}

// Measures in the widget's current font, in the same pixels as TextRoom, so that the two can be
// compared.
int WidestText(const QWidget* Widget)
{
    // Rich text counts as 0, since measuring the string would include its tags.
    if (const auto* label = qobject_cast<const QLabel*>(Widget))
        return label->textFormat() == Qt::RichText ? 0 : Advance(label, label->text());
    // The & that marks a mnemonic is not drawn and must not add to the width.
    if (const auto* button = qobject_cast<const QAbstractButton*>(Widget))
        return Advance(button, QString(button->text()).remove(QLatin1Char('&')));
    if (const auto* combo = qobject_cast<const QComboBox*>(Widget)) {
        // Text typed into an editable box need not be among its items, so it is measured as well.
        int widest = combo->isEditable() ? Advance(combo, combo->currentText()) : 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, Advance(combo, combo->itemText(i)));
        return widest;
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(Widget))
        return Advance(spin, spin->text());
    if (const auto* edit = qobject_cast<const QLineEdit*>(Widget))
        return Advance(edit, edit->text());
    if (const auto* list = qobject_cast<const QListWidget*>(Widget)) {
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, Advance(list, list->item(i)->text()));
        return widest;
    }
    return 0;
}

void ShrinkFontToFit(QWidget* Widget)
{
    if (qobject_cast<QLabel*>(Widget) || qobject_cast<QListWidget*>(Widget))
        return;
    QFont font = Widget->font();
    // Both measurements read the widget's font, so each step must set it before the condition is
    // tested again. A font sized in points reports a pixel size of -1 and is left alone.
    while (font.pixelSize() > SmallestFontPixels && WidestText(Widget) > TextRoom(Widget)) {
        font.setPixelSize(font.pixelSize() - 1);
        Widget->setFont(font);
    }
}

namespace {

// Whether the window's layout places a widget's children (group boxes,
// panels), not the widget itself (spin boxes, lists and the like).
bool HoldsPlacedChildren(const QWidget* Widget)
{
    // Compares the exact class, since a cast would also accept derived ones: QLabel is a QFrame,
    // and every control is a QWidget.
    const QMetaObject* kind = Widget->metaObject();
    return kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject
        || kind == &QGroupBox::staticMetaObject;
}

} // namespace

TScaledLayout::TScaledLayout(QWidget* Window)
    : FWindow(Window)
    , FDesignSize(Window->size())
    , FDesignFont(Window->font())
{
    // Walks down from the window without recursion. Geometries are relative to the parent, so each
    // can be scaled on its own. Children that are windows are skipped, as their position is on the
    // screen.
    std::vector<QWidget*> parents { Window };
    while (!parents.empty()) {
        QWidget* parent = parents.back();
        parents.pop_back();
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow())
                continue;
            FPlaces.push_back({ child, child->geometry(), child->font() });
            if (HoldsPlacedChildren(child))
                parents.push_back(child);
        }
    }
}

std::vector<QWidget*> TScaledLayout::Widgets() const
{
    std::vector<QWidget*> widgets;
    // The QPointer turns null when its widget is deleted, so widgets removed since construction
    // drop out.
    for (const TPlace& place : FPlaces)
        if (place.Widget)
            widgets.push_back(place.Widget);
    return widgets;
}

void TScaledLayout::Apply(double Factor) const
{
    // Fonts round down: a text then grows no wider than its scaled control.
    auto scaledFont = [Factor](QFont Font) {
        // 14 pixels at 1.25 is 17.5 and gives 17; at 0.4 it is 5.6 and is raised to 6. The 1e-9
        // keeps a product that lands a hair below a whole number from losing a pixel. Fonts sized
        // in points stay as they are.
        if (Font.pixelSize() > 0)
            Font.setPixelSize(std::max(SmallestFontPixels, int(std::floor(Font.pixelSize() * Factor + 1e-9))));
        return Font;
    };
    for (const auto& [widget, g, f] : FPlaces) {
        if (!widget)
            continue;
        widget->setGeometry(
            Scaled(g.x(), Factor), Scaled(g.y(), Factor), Scaled(g.width(), Factor), Scaled(g.height(), Factor));
        widget->setFont(scaledFont(f));
    }
    FWindow->setFont(scaledFont(FDesignFont));
    // With the size fixed, the user cannot drag the window away from the factor its children were
    // laid out at.
    FWindow->setFixedSize(Scaled(FDesignSize.width(), Factor), Scaled(FDesignSize.height(), Factor));
}
