// The menus and their commands: the menu tree, captions, context menus and
// the main window's own entries of the command table.
#include "mainwindow/MainInteraction.h"

#include "mainwindow/MainInteractionParts.h"
#include "settings/Entries.h"

using namespace MainInteractionParts;

// Has to run before a context menu is prepared, because ShowMenu is handed the pointers found
// here. The search covers direct children of the window only, and a pointer stays null when no
// such menu exists.
void MainInteraction::CompleteMenus() {
  mapMenu_ = w_->findChild<QMenu*>(QStringLiteral("MapContextMenu"), Qt::FindDirectChildrenOnly);
  databaseMenu_ = w_->findChild<QMenu*>(QStringLiteral("DatabaseContextMenu"), Qt::FindDirectChildrenOnly);
  Item(QStringLiteral("PopupRestoreMenuItem"))->setVisible(false);
}

// Every item of the model with an owner runs its command through the table.
void MainInteraction::ConnectCommands() {
  for (const CommandModel::Menu& model : CommandModel::kMenus) {
    for (const CommandModel::Entry& e : model.entries) {
      if (e.kind != CommandModel::Kind::Item || e.owner == CommandModel::Owner::None) continue;
      // The lambda captures its own copy of the name, which the command table uses as its key.
      const QString name = QString::fromLatin1(e.name);
      // Qt has already flipped a checkable item's mark: `checked` is the new state.
      connect(Item(name), &QAction::triggered, this, [this, name](bool checked) { Command(name, checked); });
    }
  }
  // The catalogue can also change from the context menu or the toolbar state, so the View menu's
  // marks are set afresh each time it is about to open.
  if (QMenu* view = w_->menuBar()->findChild<QMenu*>("ViewMenu")) {
    connect(view, &QMenu::aboutToShow, this, &MainInteraction::ViewMenuClick);
  }
}

// ---------------------------------------------------------------- menus

void MainInteraction::ShowMenu(QMenu* menu) {
  // popupMenu may be unset; the items then still get their marks and states, but nothing opens.
  if (popupMenu) popupMenu(menu);
}

// Sets the marks from the settings just before the menu opens. Since the database values differ,
// at most one star and one deep-sky entry is marked, and none while that layer is hidden.
// setChecked() does not emit triggered, so no command runs.
void MainInteraction::PrepareCatalogueMenu() {
  for (const auto& [value, name] : kStarContext) {
    Item(QString::fromLatin1(name) + QStringLiteral("MenuItem"))
        ->setChecked(I(Param::Display_stars) == 1 && I(Param::Star_database) == value);
  }
  for (const auto& [value, name] : kDeepContext) {
    Item(QString::fromLatin1(name) + QStringLiteral("MenuItem"))
        ->setChecked(I(Param::Display_deepsky) == 1 && I(Param::Deepsky_database) == value);
  }
  Item(QStringLiteral("dbSolsysMenuItem"))->setChecked(I(Param::Solsys_display) == 1);
  Item(QStringLiteral("dbUserCataloguesMenuItem"))->setChecked(I(Param::Display_user_catalogues) == 1);
  ShowMenu(databaseMenu_);
}

// Rebuilds the state of the whole menu for the object under contextX and contextY, which must
// already hold the clicked position. It also leaves behind imageCommandKind and
// contextConstellation, which describe that object until the menu is prepared again.
void MainInteraction::PrepareChartMenu() {
  // Hidden first and shown again below only for a star whose constellation is found; otherwise the
  // entries of an earlier click would remain.
  for (const char* n : {"PopupBoundariesMenuItem", "PopupClearBoundariesMenuItem", "SeparatorMapContextMenu2"}) {
    Item(QString::fromLatin1(n))->setVisible(false);
  }
  const auto enable = [this](const char* n, bool on) { Item(QString::fromLatin1(n))->setEnabled(on); };
  // -1 means an object was found, and IdentifiedObject() then describes it.
  if (Info::IdentifyObjectAt(contextX, contextY) == -1) {
    const DrawnObject& o = Info::IdentifiedObject().object;
    for (const char* n : {"InfosMenuItem", "VisibilityMenuItem", "PopupSlewMenuItem", "PopupCalibrateMenuItem",
                          "PopupConnectMenuItem"}) {
      enable(n, true);
    }
    enable("PopupTelescopeCopyMenuItem", Telescope::TelescopeState().Connected == -1);
    const QString name = Info::ObjectName(o);
    QString first, second;
    bool userImages = true;
    // Builds the name under which a user image is looked up; the form depends on the object's
    // source. A source without a case gets no lookup, and source 5 is handled on its own below.
    switch (o.source) {
      case 1: case 14: first = name; break;
      case 4: first = Messages::Text(701) + name; break;
      case 12: first = Messages::Text(5028) + name; break;
      case 15: first = Messages::Text(o.positionAngle < 0 ? 5705 : 5678) + name; break;
      case 6: case 11:
        first = name;
        // A second name to try when the first finds nothing: code 31 gives "M31".
        if (o.code > 0) second = QStringLiteral("M") + QString::number(o.code);
        break;
      case 7: first = NameSources().bodyName(o.size1); break;
      case 13: first = NameSources().satelliteName(o.size1); break;
      default: userImages = false; break;
    }
    // Source 5 enables the image entry with kind 1 without any lookup. For the others the kind is
    // 0 until a user image is found, which makes it 2.
    if (o.source == 5) {
      enable("ImageMenuItem", true);
      imageCommandKind = 1;
    } else {
      enable("ImageMenuItem", false);
      imageCommandKind = 0;
      // The second name is looked up only when the first fails and the second is not empty.
      if (userImages && (Commands::Enter(Entries::FindUserImage, first) ||
                         (!second.isEmpty() && Commands::Enter(Entries::FindUserImage, second)))) {
        enable("ImageMenuItem", true);
        imageCommandKind = 2;
      }
    }
    // Keeps the information module's copy equal to imageCommandKind; the branch without an object
    // resets both too.
    Info::ObjectImageSource() = imageCommandKind;
    if (I(Param::Constellation_boundaries_displayed) == 1 && o.source == 1) {
      SaoInfoRecord record{};
      char proper[32] = {};
      int16_t message = 0;
      // mid(4) drops the first four characters, so a name such as "SAO 308" gives 308. The entries
      // stay hidden when the lookup fails or the constellation is negative.
      if (InfoSao(name.mid(4).trimmed().toInt(), &record, proper, &message) == 0 && record.constellation >= 0) {
        // Kept for the PopupBoundariesMenuItem command, which runs after this method has returned.
        contextConstellation = record.constellation;
        Item(QStringLiteral("PopupBoundariesMenuItem"))->setVisible(true);
        QAction* clear = Item(QStringLiteral("PopupClearBoundariesMenuItem"));
        clear->setVisible(true);
        // A negative index means that no constellation is chosen, so there is nothing to clear.
        clear->setEnabled(I(Param::Constellation_boundaries_name_index) >= 0);
        Item(QStringLiteral("SeparatorMapContextMenu2"))->setVisible(true);
      }
    }
  } else {
    // With no object at the position every entry that acts on one is disabled, since the last
    // click may have enabled it.
    for (const char* n : {"PopupSlewMenuItem", "PopupCalibrateMenuItem", "PopupConnectMenuItem",
                          "PopupTelescopeCopyMenuItem", "ImageMenuItem", "InfosMenuItem", "VisibilityMenuItem"}) {
      enable(n, false);
    }
    imageCommandKind = 0;
    Info::ObjectImageSource() = 0;
  }
  ShowMenu(mapMenu_);
}

// Overwrites the marks that Qt flips on a click. Choosing the catalogue already shown hides the
// layer, for example, and the mark must then follow the setting. The display toggles need no
// refresh here because DisplayToggle sets their marks.
void MainInteraction::ViewMenuClick() {
  for (const auto& [value, name] : kStarItems) {
    Item(QString::fromLatin1(name) + QStringLiteral("MenuItem"))
        ->setChecked(I(Param::Display_stars) == 1 && I(Param::Star_database) == value);
  }
  for (const auto& [value, name] : kDeepItems) {
    Item(QString::fromLatin1(name) + QStringLiteral("MenuItem"))
        ->setChecked(I(Param::Display_deepsky) == 1 && I(Param::Deepsky_database) == value);
  }
}

// Choosing the catalogue on display hides the stars and keeps the database number; choosing it
// once more shows them again. Any other choice switches the stars on and changes the database.
void MainInteraction::ChooseStarCatalogue(int16_t c) {
  if (I(Param::Star_database) == c && I(Param::Display_stars) != 0) {
    I(Param::Display_stars) = 0;
    w_->SetMainButton("stars", false);
  } else {
    I(Param::Display_stars) = 1;
    w_->SetMainButton("stars", true);
    I(Param::Star_database) = c;
    // Catalogue 1 is used without a check and is the fallback for the rest: if 15 fails its check,
    // the stars are shown from 1.
    if (c != 1 && !Commands::Enter(Entries::CheckStarCatalogue, c)) {
      I(Param::Star_database) = 1;
    }
  }
  Recompute();
}

// Works like ChooseStarCatalogue, except that the number is stored only after its check succeeds.
void MainInteraction::ChooseDeepSkyCatalogue(int16_t d) {
  if (I(Param::Deepsky_database) == d && I(Param::Display_deepsky) != 0) {
    I(Param::Display_deepsky) = 0;
    w_->SetMainButton("deepSky", false);
  } else {
    I(Param::Display_deepsky) = 1;
    w_->SetMainButton("deepSky", true);
    // Without its catalogue the atlas would empty the deep sky.
    if (Commands::Enter(Entries::CheckDeepSkyCatalogue, d)) {
      I(Param::Deepsky_database) = d;
    } else if (I(Param::Deepsky_database) == d) {
      // A failed choice normally leaves the previous catalogue in use: with 11 stored, a failing 5
      // keeps 11. Only when the failing catalogue is itself the stored one does 6 replace it.
      I(Param::Deepsky_database) = 6;
    }
  }
  Recompute();
}

// Brings the menu mark, toolbar button and setting to the same state. A name that is not in
// kToggles changes nothing.
void MainInteraction::DisplayToggle(const QString& item, bool on) {
  for (const Toggle& t : kToggles) {
    if (item != QLatin1String(t.item)) continue;
    Item(item)->setChecked(on);
    if (t.key) w_->SetMainButton(t.key, on);
    // The grid type can be chosen only while the grid is shown.
    if (t.setting == Param::Grid_displayed) {
      if (QToolButton* b = Button("gridType")) b->setEnabled(on);
    }
    // Stored before the chart is recomputed or redrawn, so that the new picture uses the new
    // value.
    I(t.setting) = on ? 1 : 0;
    if (t.recompute) {
      Recompute();
    } else {
      Redraw();
    }
    return;
  }
}

// The OptionsMenuItem command reads optionsStartTab while Command runs. Setting it back to -1
// afterwards keeps a later opening from the menu from landing on this tab.
void MainInteraction::OptionsOnTab(int16_t tab) {
  optionsStartTab = tab;
  Command(QStringLiteral("OptionsMenuItem"), false);
  optionsStartTab = -1;
}

void MainInteraction::WriteRestorePoint() {
  // What the exit stores: the tables and window placement as they are now,
  // and the user's day colours while night vision is on.
  w_->UpdateVariablesBeforeSaving();
  std::array<int32_t, 40> dayColours{};
  const int16_t nightSao = I(Param::Colored_SAO_stars);
  int16_t daySao = nightSao;
  // True while night vision is on; dayColours and daySao then hold the day values.
  const bool night = NightVision::DayValues(dayColours, daySao);
  if (night) {
    // Must come after UpdateVariablesBeforeSaving, which writes this text from the tables and
    // would put the night colours back. The colour tables are not touched, so the screen keeps its
    // night colours.
    Param::Txt(Param::Color_preferences) = Param::FormatList(dayColours.data(), static_cast<int>(dayColours.size()));
    I(Param::Colored_SAO_stars) = daySao;
  }
  RestorePoint::Create(Param::SettingsStore(), platform::WritableDataFolder());
  // This setting has no separate table, so its night value has to return once the restore point is
  // written.
  if (night) I(Param::Colored_SAO_stars) = nightSao;
}

// Passes the last context position with every command, including those chosen from the menu bar.
void MainInteraction::Command(const QString& item, bool checked) {
  Commands::Dispatch({item, checked, contextX, contextY});
}

// The main window's own commands; the other subsystems register theirs.
void MainInteraction::RegisterCommands() {
  using Commands::Context;
  // The registered functions can outlive this object. They hold a QPointer and do nothing once it
  // has been destroyed.
  QPointer<MainInteraction> self(this);
  const auto on = [self](const char* item, std::function<void(MainInteraction&, const Context&)> run) {
    Commands::Register(QString::fromLatin1(item), [self, run](const Context& c) {
      if (self) run(*self, c);
    });
  };
  for (const Toggle& t : kToggles) {
    on(t.item, [](MainInteraction& m, const Context& c) { m.DisplayToggle(c.item, c.checked); });
  }
  // The View menu's name and the context menu's name of a catalogue lead to the same call, so they
  // cannot behave differently.
  for (const CatalogueItems list : {CatalogueItems(kStarItems), CatalogueItems(kStarContext)}) {
    for (const auto& [value, name] : list) {
      const int16_t database = value;
      Commands::Register(QString::fromLatin1(name) + QStringLiteral("MenuItem"), [self, database](const Context&) {
        if (self) self->ChooseStarCatalogue(database);
      });
    }
  }
  for (const CatalogueItems list : {CatalogueItems(kDeepItems), CatalogueItems(kDeepContext)}) {
    for (const auto& [value, name] : list) {
      const int16_t database = value;
      Commands::Register(QString::fromLatin1(name) + QStringLiteral("MenuItem"), [self, database](const Context&) {
        if (self) self->ChooseDeepSkyCatalogue(database);
      });
    }
  }
  // View::Zoom takes -1 for zooming in and 0 for zooming out.
  on("ZoomInMenuItem", [](MainInteraction&, const Context&) { View::Zoom(-1); });
  on("ZoomInContextMenuItem", [](MainInteraction&, const Context&) { View::Zoom(-1); });
  on("ZoomOutMenuItem", [](MainInteraction&, const Context&) { View::Zoom(0); });
  on("ZoomOutContextMenuItem", [](MainInteraction&, const Context&) { View::Zoom(0); });
  on("PreviousFieldMenuItem", [](MainInteraction&, const Context&) { Global::StepPreviousField(); });
  on("NextFieldMenuItem", [](MainInteraction&, const Context&) { Global::StepNextField(); });
  // Takes the new state from the setting, not from the checked flag. The ecliptic is switched
  // along with the solar system, so its setting, mark and button are updated too.
  on("dbSolsysMenuItem", [](MainInteraction& m, const Context& c) {
    const bool shown = I(Param::Solsys_display) != 1;
    m.Item(c.item)->setChecked(shown);
    I(Param::Solsys_display) = shown ? 1 : 0;
    m.w_->SetMainButton("solsys", shown);
    I(Param::Solsys_ecliptic) = shown ? 1 : 0;
    m.Item(QStringLiteral("EclipticMenuItem"))->setChecked(shown);
    m.w_->SetMainButton("ecliptic", shown);
    if (QWidget* moon = m.Legend("picMoonPhase")) moon->setVisible(shown);
    // With the solar system hidden, the planet timer has nothing left to animate.
    if (!shown) m.w_->tmrFastPlanet->stop();
    m.Recompute();
  });
  // Flips the setting and then sets the View menu's mark, which Qt did not change because another
  // item was clicked.
  on("dbUserCataloguesMenuItem", [](MainInteraction& m, const Context&) {
    I(Param::Display_user_catalogues) = I(Param::Display_user_catalogues) != 0 ? 0 : 1;
    m.Item(QStringLiteral("UserCataloguesMenuItem"))->setChecked(I(Param::Display_user_catalogues) == 1);
    m.Recompute();
  });
  // The context menu's mark is not set here; PrepareCatalogueMenu does that before the menu opens.
  on("UserCataloguesMenuItem", [](MainInteraction& m, const Context& c) {
    I(Param::Display_user_catalogues) = c.checked ? 1 : 0;
    m.Recompute();
  });
  // The view commands do what their keys do.
  static constexpr std::pair<const char*, char> kKeyItems[] = {
      {"DisplayFieldViewMenuItem", 'F'}, {"DisplayHorizonViewMenuItem", 'H'}, {"HorizonSouthMenuItem", 'S'},
      {"HorizonNorthMenuItem", 'N'},     {"HorizonEastMenuItem", 'E'},        {"HorizonWestMenuItem", 'W'},
      {"HorizonAzimutMenuItem", 'A'}};
  for (const auto& [item, key] : kKeyItems) {
    const QChar k = QLatin1Char(key);
    // Going through KeyPress keeps the menu entry and the key on one path.
    on(item, [k](MainInteraction& m, const Context&) { m.KeyPress(k); });
  }
  on("ExitMenuItem", [](MainInteraction& m, const Context&) { m.w_->ExitMenuItemClick(); });
  on("NightVisionMenuItem", [](MainInteraction& m, const Context&) { NightVision::ToggleNightVision(m.w_); });
  on("RestorePointMenuItem", [](MainInteraction& m, const Context&) { m.WriteRestorePoint(); });
  on("SnaphotMenuItem", [](MainInteraction&, const Context&) { Dialogs::ShowSnapshot(); });
  // optionsStartTab is -1 here unless OptionsOnTab opened the command with a tab.
  on("OptionsMenuItem", [](MainInteraction& m, const Context&) {
    m.optionsLoaded = 0;
    Commands::Enter(Entries::ShowOptions, m.optionsStartTab);
  });
  on("FileAssociationMenuItem", [](MainInteraction&, const Context&) { Dialogs::ShowFileAssociations(); });
  // The setting is written first, then the layout is applied with -1 in the first place for the
  // main toolbar; the secondary toolbar's command uses the second place.
  on("MainToolBarDisplayMenuItem", [](MainInteraction& m, const Context& c) {
    I(Param::Toolbar_display_main) = c.checked ? 1 : 0;
    m.w_->ApplyToolbarLayout(-1, 0);
  });
  on("SecondaryToolBarDisplayBarMenuItem", [](MainInteraction& m, const Context& c) {
    I(Param::Toolbar_display_secondary) = c.checked ? 1 : 0;
    m.w_->ApplyToolbarLayout(0, -1);
  });
  on("PopupBoundariesMenuItem", [](MainInteraction& m, const Context&) {
    char latin[32] = {}, genitive[32] = {}, common[32] = {}, abbreviation[32] = {};
    ConstellationName(m.contextConstellation, Tables::EnglishTexts(), latin, genitive, common, abbreviation);
    // strnlen stops at the buffer's end, so a name that fills all 32 bytes without a terminating
    // zero is still read within bounds.
    const QString name = QString::fromLatin1(latin, static_cast<int>(strnlen(latin, sizeof latin)));
    for (int16_t i = 0; i < 88; ++i) {
      // Each message lists the Latin name first, then the other forms.
      const QString listed = Messages::Text(2001 + i).section(QLatin1Char(','), 0, 0);
      if (listed == name) {
        // Stores the position in the list, not the message number: a match in message 2005 gives
        // 4. Without a match the previous index stays.
        I(Param::Constellation_boundaries_name_index) = i;
        break;
      }
    }
    m.Recompute();
  });
  on("PopupClearBoundariesMenuItem", [](MainInteraction& m, const Context&) {
    // Skips the recompute when no constellation is chosen.
    if (I(Param::Constellation_boundaries_name_index) >= 0) {
      I(Param::Constellation_boundaries_name_index) = -1;
      m.Recompute();
    }
  });
}
