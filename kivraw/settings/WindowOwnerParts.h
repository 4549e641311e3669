// What the two halves of WindowOwner share, for them alone: the owners and
// the focus (WindowOwner.cpp) and the boxes (BoxStanding.cpp).
#pragma once

#include <QWidget>
#include <QWindow>

#include "settings/WindowOwner.h"

namespace WindowOwner::parts {

// WindowOwner.cpp

// A window of the program that takes part in the focus: not a menu, a
// tool tip or a splash picture.
bool IsFramedWindow(const QWidget* w);
// Whether `window` is `opener` or a window opened from it, at any depth.
bool OpenedFrom(const QWidget* window, const QWidget* opener);
// The focus source a test installed (SetFocusSource); empty for none.
FocusSource& InstalledFocusSource();
// The window of the program holding the focus at the window system now.
QWindow* FocusNow();

// BoxStanding.cpp

// Whether `window` is a box of the program that stands (BoxStanding).
bool IsStandingBox(const QWidget* window);
// Whether `window` is a standing box the program hides and shows again at
// this moment, to make it modal once the user is back (BoxShowing).
bool ShownAgain(const QWidget* window);

// The standing boxes go down with the main window `main` (`minimised`) and
// come back with it.
void BoxesFollowTheMainWindow(const QWidget* main, bool minimised);
// The box the user is to answer, shown; null when none stands.
QWidget* BoxToAnswer();
// The program came back from being minimised, the window manager focusing
// the main window at `time` as it showed it: the box the user is to answer
// is asked for again at that time.
void BoxBackWithTheProgram(unsigned long time);
// A window of the program other than the main window is back from a
// minimise (BoxStanding.cpp).
void BroughtBackAlone(QWidget* window);
// Whether `window` takes clicks while a box stands: it stands apart from
// boxes, or was opened from a window that does.
bool TakesClicksUnderABox(const QWidget* window);
// A press in the X window `window`, or the window manager's focus on it, at
// the server time `time`, while a box stands: the program asks for the box
// again (`withShowing`: a focus the window manager gave the window as it
// showed it).
void BringBoxBack(unsigned long window, unsigned long time, bool withShowing = false);
// The window the user was in when the standing box `box` came up; nullptr
// for none, or for a window that is no standing box.
QWidget* ReturnToOf(const QWidget* box);
// The standing box `box` has the focus of the window system: a box that came
// late is the user's to answer now. Nothing for another window.
void BoxFocused(QWidget* box);
// The window manager let go of the standing box `box` and manages it anew.
// Nothing for another window.
void BoxManagedAnew(QWidget* box);

}  // namespace WindowOwner::parts
