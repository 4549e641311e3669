// Object labels: the text written beside an object and the limits that pick
// the objects which get one (about Max_labels_value of them).
#pragma once

#include <QString>
#include <cstdint>

#include "helvo/helvo_records.h"

namespace Info {

// 1 when the program's texts are English (message 248 reads "English"): the
// language of the constellation genitives.
int16_t& StringTableIsEnglish();

// The name a chart object's record holds: a user catalogue's as its user
// wrote it (Util::UserFieldText), every other catalogue's in Windows-1252.
QString DrawnObjectName(const DrawnObject& object);

// The label of a chart object: an SAO star's proper name, Bayer or
// Flamsteed designation, "M 31" for a Messier object, else its designation.
QString ObjectLabelText(const DrawnObject& object);
// Stars of this size class and larger get labels; picture of W x H twips.
int16_t StarLabelLimit(float widthTwips, float heightTwips);
// Deep-sky objects up to this magnitude get labels.
float DeepSkyLabelLimit(float widthTwips, float heightTwips);

}  // namespace Info
