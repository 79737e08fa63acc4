// What assistive technology meets in the window beside the controls' names
// and the labels' buddies (set in KalMain.ui): combo boxes that speak their
// items (AccessibleComboBox.h), panels read as a group with their labels, the
// state list's spoken names, and the selected day on the focused navigation
// button, announced where the keyboard is (Announcement.h).
#pragma once

#include <QString>
#include <vector>

class QComboBox;
class QPushButton;
class QWidget;
class TAnnouncement;
class TWZCalendar;

class TAssistiveTechnology {
public:
    // The accessible factories of the window's combo boxes, announcements
    // and groups; once per program, before the first control is made.
    static void InstallFactories();
    // Makes the announcement, a child of Form. DayButtons carry the selected day when
    // focused; Panel is described as the text of its labels.
    TAssistiveTechnology(
        QWidget& Form, const TWZCalendar& Calendar, std::vector<QPushButton*> DayButtons, QWidget& Panel);

    // Panel (a frame) is a group to assistive technology, not a frame (which
    // screen readers take for a window), so they read its labels with it.
    // Call before anything asks for its accessible interface, which setting
    // its accessible name does; KalMain.ui sets the property for the
    // astronomical panel as its first.
    static constexpr const char* GroupProperty = "kalReadAsGroup";
    static void ReadAsGroup(QWidget& Panel);
    // The state list speaks the states' names, not the stored item texts.
    static void SpeakStateNames(QComboBox& States);

    // Describes the selected day once the whole step is done (a month step
    // clears the marks after the calendar's change event).
    void DescribeLater();

private:
    // The selected day on the focused navigation button (and announced), the
    // panel as one text.
    void Describe();

    QWidget& FForm;
    const TWZCalendar& FCalendar;
    std::vector<QPushButton*> FDayButtons;
    QWidget& FPanel;
    TAnnouncement* FAnnouncement; // owned by the form
    bool FDescriptionPending = false;
};
