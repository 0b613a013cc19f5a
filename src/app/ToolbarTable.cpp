/*
 * Describes the main toolbar as a 24-row constant table and builds one QAction per row into a
 * QToolBar, recording each at its position in a ToolbarRegistry. Lookups by position, key or
 * action all read that registry, so they give nullptr or 0 until buildToolbar has run.
 * routeToolbarClicks then connects every non-separator action to the click-sound, command and
 * popup hooks, and icon() registers the bundled SVGs the first time any icon is asked for.
 */
#include "app/ToolbarTable.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <memory>

// The resource object sits in a static library; without this call the linker
// is free to drop it. (The macro must stay outside any namespace.)
static void initToolbarResources()
{
    Q_INIT_RESOURCE(toolbar);
}

namespace toolbar {

namespace {

// Each row's position must equal its index plus one: buildToolbar stores actions by position and
// button() maps keys through it. Empty strings mark the separators.
constexpr Slot kTable[] = {
    {1, "new", "New Document...", "document-new"},
    {2, "open", "Open Document...", "document-open"},
    {3, "save", "Save Docuemnt...", "document-save"},
    {4, "print", "Print Document...", "document-print"},
    {5, "printPreview", "Print Preview...", "document-print-preview"},
    {6, "", "", ""},
    {7, "cut", "Cut...", "edit-cut"},
    {8, "copy", "Copy...", "edit-copy"},
    {9, "paste", "Paste...", "edit-paste"},
    {10, "delete", "Delete...", "edit-delete"},
    {11, "findReplace", "Find / Replace...", "edit-find-replace"},
    {12, "undo", "Undo / Redo...", "edit-undo"},
    {13, "", "", ""},
    {14, "insertPicture", "Insert Picture or Icons...", "insert-image"},
    {15, "dateTime", "Insert Date / Time...", "x-office-calendar"},
    {16, "symbols", "Insert Symbols / Characters...", "accessories-character-map"},
    {17, "", "", ""},
    {18, "spellCheck", "Run The Spell Checker! - Check Your Spelling...", "tools-check-spelling"},
    {19, "", "", ""},
    {20, "theme", "Change The Interface Theme...", "preferences-desktop-theme"},
    {21, "", "", ""},
    {22, "references", "Cool Online References...", "accessories-dictionary"},
    {23, "", "", ""},
    {24, "help", "Help and Information...", "help-browser"},
};
// Checks only the row count, not that positions run 1 to 24 in order.
static_assert(std::size(kTable) == kPositions);

} // namespace

std::span<const Slot> table()
{
    return kTable;
}

QIcon icon(const char *iconName)
{
    // A function-local static runs the lambda once, on the first call, so the resources are
    // registered before the first fallback lookup.
    static const bool resourcesReady = [] {
        initToolbarResources();
        return true;
    }();
    Q_UNUSED(resourcesReady);
    const QString name = QString::fromLatin1(iconName);
    // A name the icon theme lacks falls back to the bundled file: "edit-cut" gives
    // ":/icons/toolbar/edit-cut.svg".
    return QIcon::fromTheme(name, QIcon(QStringLiteral(":/icons/toolbar/%1.svg").arg(name)));
}

} // namespace toolbar

QAction *ToolbarRegistry::at(int position) const
{
    if (position < 1 || position > toolbar::kPositions)
        return nullptr;
    // Slot 0 is never filled, so the position indexes the array directly.
    return m_at[size_t(position)];
}

QAction *ToolbarRegistry::button(const QString &key) const
{
    // Separators have empty keys, so without this an empty key would return the first separator's
    // action, at position 6.
    if (key.isEmpty())
        return nullptr;
    for (const toolbar::Slot &s : toolbar::table()) {
        if (key == QLatin1String(s.key))
            return at(s.position);
    }
    return nullptr;
}

int ToolbarRegistry::positionOf(const QAction *action) const
{
    // m_at starts all null, so a null argument would otherwise match position 1 of an unbuilt
    // registry.
    if (!action)
        return 0;
    for (int p = 1; p <= toolbar::kPositions; ++p) {
        if (m_at[size_t(p)] == action)
            return p;
    }
    return 0;
}

ToolbarRegistry buildToolbar(QToolBar *bar, QObject *owner)
{
    ToolbarRegistry reg;
    bar->setObjectName(QStringLiteral("tbrMain"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(24, 24));
    // Only the View menu shows or hides the bar, so its flag stays true.
    bar->toggleViewAction()->setVisible(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);

    QObject *parent = owner ? owner : bar;
    for (const toolbar::Slot &s : toolbar::table()) {
        auto *a = new QAction(parent);
        a->setObjectName(QStringLiteral("tbrMain(%1)").arg(s.position));
        if (*s.key == '\0') {
            a->setSeparator(true);
        } else {
            a->setIcon(toolbar::icon(s.iconName));
            // Icon only on screen; the text serves screen readers.
            a->setText(QString::fromUtf8(s.toolTip));
            a->setToolTip(QString::fromUtf8(s.toolTip));
        }
        bar->addAction(a);
        reg.m_at[size_t(s.position)] = a;
    }
    return reg;
}

void routeToolbarClicks(QToolBar *bar, const ToolbarRegistry &registry, ToolbarRouting routing)
{
    // One heap copy of the routing is shared by every connection and lives as long as any of them.
    const auto shared = std::make_shared<ToolbarRouting>(std::move(routing));
    // The popup's exec() runs its own event loop, during which the bar may be destroyed; the guard
    // then reads null and the repaint is skipped.
    QPointer<QToolBar> barGuard(bar);
    for (int p = 1; p <= toolbar::kPositions; ++p) {
        QAction *a = registry.at(p);
        if (!a || a->isSeparator())
            continue;
        QPointer<QMenu> popup = shared->popups.value(p, nullptr);
        // Membership is tested on its own because a position listed with a null or since-deleted
        // menu still takes the popup path: no command runs, only the repaint.
        const bool hasPopup = shared->popups.contains(p);
        QObject::connect(a, &QAction::triggered, bar, [shared, barGuard, popup, hasPopup, p] {
            if (shared->clickSound)
                shared->clickSound();
            if (hasPopup) {
                if (popup)
                    popup->exec(QCursor::pos());
                if (barGuard)
                    barGuard->update();
                return;
            }
            if (shared->command)
                shared->command(p);
        });
    }
}
