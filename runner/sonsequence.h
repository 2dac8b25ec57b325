#pragma once
#include <QString>

namespace korbalin {

// The cue names of a sequence's values, as the next-sequence engine speaks
// them. Each is empty when the value has no recording; texts are matched
// exactly (case, accents and blanks as written).

// The kind of effort: 17 kinds have a cue ("Augmentation Pr", the name as a
// workout file stores it, has one; the full "Augmentation Progressive" has
// none).
QString sonTypeSequence(const QString &type);
// The cadence: the values 10, 20, … 150 and the bands between them
// ("90 à 100"), followed by ".wav".
QString sonCadence(const QString &cadence);
// The gear: "Petit Braquet", "Grand Braquet", or a sprocket of 12 to 30 teeth.
QString sonBraquet(const QString &braquet);
// The chainring: "Petit Plateau", "Grand Plateau", or 28 to 55 teeth.
QString sonPlateau(const QString &plateau);
// The sequence number (above 20: "nvsequence.wav").
QString sonSequence(int numero);
// The pass (workout) number (above 20: "nvseance.wav").
QString sonPassage(int numero);

} // namespace korbalin
