/*
 * Supplies the fixed word lists of the Find dialog. Lists that hold message texts are built anew
 * and returned by value, so they follow the message table at the time of the call. The purely
 * literal lists are built once, on first use, and handed out by reference for the rest of the run.
 * In most of them a row's position is itself a code that other parts of the search count on, so
 * inserting, sorting or dropping a row changes what a selection means, not just how it looks.
 */
#include "objectinfo/FindSearch.h"

#include "settings/StringTable.h"

namespace Find {

QStringList SolarSystemBodyNames() {
  QStringList names;
  // The ten messages are consecutive, so row i is message 385 + i: row 0 is message 385 and row 9
  // is message 394. CurrentInputs in Info.cpp uses the same base for its body names, so both must
  // move together if the messages are renumbered.
  for (int m = 385; m <= 394; ++m) names << Messages::Text(m);
  return names;
}

// Row 0 is the empty text, so the library's catalogues occupy rows 1 to 51: "Abell" is 1, the IC
// 26, "Messier" 30 and the NGC 38. The order is not strictly alphabetical ("Dorschner-Gurtler"
// precedes "Dolidze") and must not be sorted. The IC, NGC and Messier rows are spelled exactly as
// kAtlasIc, kAtlasNgc and kAtlasMessier in FindSearch.h; change both or neither.
const QStringList& AtlasCatalogueNames() {
  // The library's English table of atlas catalogues, in its order, behind
  // the empty entry that stands for a free designation.
  static const QStringList names = {
      QString(), "Abell", "Abell South", "Arp-Madore", "Arp", "Barnard", "Basel", "Berkeley", "Biurakan",
      "Cederblad", "Clusters of galaxies", "Cohen", "Collinder", "Czernik", "David Dunlap Observatory",
      "Dorschner-Gurtler", "Dolidze", "Dolidze-Dzimselejsvili", "Dickel-Wendker-Bieritz", "Gum", "Haffner",
      "Haro", "Harvard", "Herbig-Haro", "Hickson", "Haute-Provence", "Index Catalogue (IC)", "King",
      "Lynds Catalogue of Bright Nebulae", "Lynds Catalogue of Dark Nebulae", "Messier", "Maffei",
      "Morphological Catalogue of Galaxies", "Melotte", "Miscellaneous", "Markarian", "Marsalkova", "New",
      "New General Catalogue (NGC)", "Palomar", "Perek & Kohoutek", "Ruprecht", "Selected non-UGC Galaxies",
      "Sharpless", "Sandqvist and Lindroos", "Stock", "Terzan", "Tombaugh", "Trumpler",
      "Uppsala General Catalogue (UGC)", "van den Bergh", "Vorontsov-Velyaminov"};
  return names;
}

// Only the first kind is a message text; the other two are catalogue names that read the same in
// every language.
QStringList StarSearchKinds() { return {Messages::Text(203), QStringLiteral("SAO"), QStringLiteral("Tycho-2")}; }

// The row is the letter code with no offset: "alpha" is 0, "pi" is 15 and "omega" is 23. The names
// are in lower case, the same case SplitHeadTail gives to the two parts of a search text.
const QStringList& GreekLetterNames() {
  static const QStringList names = {"alpha", "beta",    "gamma", "delta", "epsilon", "zeta",    "eta",     "theta",
                                    "iota",  "kappa",   "lambda", "mu",   "nu",      "xi",      "omicron", "pi",
                                    "rho",   "sigma",   "tau",   "upsilon", "phi",   "chi",     "psi",     "omega"};
  return names;
}

// A star is picked by its row here, so repeated names keep rows of their own: "Acrux" fills rows 4
// and 5, and a search for the first equal text gives 4. The order is not fully sorted either
// ("Tete De L'Hydre" comes before "Tabit"), which rules out a binary search.
const QStringList& ProperStarNames() {
  // Written as the SAO information file spells them; the repeats are kept so
  // that the list reads as users know it, and all find the same star.
  static const QStringList names = {
      "A Car", "Acamar", "Achernar", "Achird", "Acrux", "Acrux", "Acubens", "Adhafera", "Adhara", "Adhil", "Ain",
      "Ain Al Rami", "Al Anz", "Al Kalb Al Rai", "Al Minliar Al Asad", "Al Minliar Al Shuja", "Aladfar",
      "Alathfar", "Albaldah", "Albali", "Albireo", "Alchiba", "Alcor", "Alcyone", "Aldebaran", "Alderamin",
      "Aldhibah", "Alfecca Meridiana", "Alfirk", "Algenib", "Algieba", "Algiedi", "Algiedi", "Algol", "Algorab",
      "Alhena", "Alioth", "Alkaid", "Alkalurops", "Alkes", "Almach", "Alnair", "Alnash", "Alnilam", "Alnitak",
      "Alniyat", "Alphard", "Alphecca", "Alpheratz", "Alrescha", "Alrisha", "Alsafi", "Alsciaukat", "Alshain",
      "Alshat", "Altair", "Altais", "Altarf", "Alterf", "Aludra", "Alula Australis", "Alula Borealis", "Alya",
      "Alzirr", "Ancha", "Angetenar", "Ankaa", "Anser", "Antares", "Arcturus", "Arkab Posterior", "Arkab Prior",
      "Arneb", "Arrakis", "Arrakis", "Ascella", "Asellus Australis", "Asellus Borealis", "Asellus Primus",
      "Asellus Secondus", "Asellus Tertius", "Aspidiske", "Atik", "Atik", "Atlas", "Atria", "Auva", "Avior",
      "Azelfafage", "Azha",
      "B Pup", "Balten Kaitos", "Beid", "Bellatrix", "Betelgeuse", "Biham", "Blaze Star", "Botein", "Brachium",
      "C Pup", "Canopus", "Capella", "Caph", "Castor", "Cebalrai", "Chara", "Chertan", "Cor Caroli", "Cor Caroli",
      "Cursa",
      "Dabih", "Deneb", "Deneb Algedi", "Deneb Aquila", "Deneb Dulfim", "Deneb El Okab", "Deneb Kaitos",
      "Deneb Kaitos Shemali", "Denobola", "Dheneb", "Diadem", "Dschubba", "Dsiban", "Dubhe",
      "Edasich", "Electra", "Elmuthalleth", "Elnath", "Eltanin", "Enif", "Errai",
      "Fomalhaut", "Fornacis", "Fum Al Samakah", "Furud",
      "G Sco", "Gacrux", "Giauzar", "Gienah", "Gienah Cygni", "Gomeisa", "Gorgonea Quarta", "Gorgonea Secunda",
      "Gorgonea Tertia", "Graffias", "Grumium",
      "Hadar", "Hamal", "Hassaleh", "Herschel'S Garnet Star", "Heze", "Hoedus Ii", "Homam", "Hyadum I",
      "Hyadum Ii",
      "I Bootis", "Izar", "Izar",
      "Jabbah",
      "K Puppis", "Kaffaljidhma", "Kajam", "Kaus Australis", "Kaus Borealis", "Kaus Media", "Keid", "Kitalphar",
      "Kochab", "Kornephoros", "Kraz", "Kuma", "Kuma", "Kurhah",
      "La Superba", "Lesath",
      "Maasym", "Maia", "Marfak", "Marfak", "Marfik", "Markab", "Matar", "Mebsuta", "Megrez", "Meissa",
      "Mekbuda", "Menkalinan", "Menkar", "Menkent", "Menkib", "Merak", "Merope", "Mesarthim", "Mesartim",
      "Miaplacidus", "Mimosa", "Minkar", "Mintaka", "Mintaka", "Mira", "Mirach", "Miram", "Mirfak", "Mirzam",
      "Mizar", "Muliphen", "Muphrid", "Muscida", "Muscida", "Muscida",
      "N Vel", "Nair Al Saif", "Naos", "Nashira", "Nekkar", "Nihal", "Nunki", "Nusakan",
      "P Car", "P Cygni", "Peacock", "Phact", "Phact", "Phecda", "Pherkad", "Polaris", "Polaris Australis",
      "Pollux", "Porrima", "Praecipua", "Procyon", "Propus", "Propus",
      "Q Car",
      "R Lyrae", "Rana In Becvar", "Ras Elased", "Rasalas", "Rasalgethi", "Rasalhague", "Rastaban", "Regulus",
      "Rigel", "Rigel Kentaurus", "Rijl Al Awwa", "Rotanev", "Ruchbah", "Ruchbah", "Rukbat",
      "Sabik", "Sadachbia", "Sadalbari", "Sadalmelik", "Sadalsuud", "Sadatoni", "Sadr", "Saiph", "Salm",
      "Sargas", "Sarin", "Sceptrum", "Scheat", "Schedar", "Seginus", "Sham", "Shaula", "Sheliak", "Sheratan",
      "Sirius", "Situla", "Skat", "Spica", "Sualocin", "Subra", "Suhail Al Muhlif", "Suhail Al Muhlif",
      "Suhail Al Wazn", "Sulafat", "Syrma",
      "Tete De L'Hydre", "Tabit", "Talitha", "Tania Australis", "Tania Borealis", "Tarazed", "Taygeta", "Tegmen",
      "Tejat Posterior", "Terebellum", "Terebellum", "Thabit", "Theemim", "Thuban", "Torcularis Septentrionalis",
      "Turais", "Tyl",
      "U Herculis", "Unukalhai",
      "Vega", "Vindemiatrix",
      "Wasat", "Wazn", "Wezen",
      "Y Argus", "Y Pup", "Y Pup", "Yed Posterior", "Yed Prior", "Yildun",
      "Zaniah", "Zaurak", "Zavijava", "Zibal In Becvar", "Zosma", "Zuben Elakrab", "Zuben Elakribi",
      "Zuben Elgenubi", "Zuben Eschamali", "Zz Carinae"};
  return names;
}

// The catalogue kind is the row plus one: "NGC" in row 0 is kind 1 and "Messier" in row 2 is kind
// 3. Kind 0 is left for a text that names none of them. DeepSkyKind distinguishes upper and lower
// case, so the spelling here must stay as it is.
const QStringList& DeepSkyCatalogueNames() {
  static const QStringList names = {"NGC", "IC", "Messier"};
  return names;
}

}  // namespace Find
