/*
 * Lays out a long list of rows by arithmetic and shows the ones that meet the viewport through a
 * small set of reused cards. setRows() takes the data, PackageCard::heightFor() gives the heights,
 * measure() turns them into m_tops and the scroll range, and layoutCards() places cards from those
 * and the bar's value. m_rows, m_heights and m_tops run in parallel, one entry per row, and must
 * agree before the range changes, because a clamped bar value lays out the cards at once.
 */
#include "app/core/widgets/create_project_flow_shared_widgets/package_list_view.h"

#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"
#include "app/shell/design_scale.h"
#include "app/shell/theme.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace vantelo {

namespace {
constexpr double kGap = 10;
constexpr double kFooter = 56;
} // namespace

PackageListView::PackageListView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("packages_list"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    DesignScale::follow(this, [this] { verticalScrollBar()->setSingleStep(DesignScale::px(40)); });
    // Cards measure their height in design pixels: a new scale measures again.
    connect(&DesignScale::instance(), &DesignScale::factorChanged, this, [this] {
        measure(0);
        layoutCards();
    });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { Q_EMIT scrolled(verticalScrollBar()->value(), verticalScrollBar()->maximum()); },
            Qt::QueuedConnection); // never in the middle of setRows()
    m_footer = new LoadingSpinner(24, AppColors::seed, viewport());
    m_footer->setObjectName(QStringLiteral("packages_load_more"));
    m_footer->hide();
}

void PackageListView::setRows(QList<PackageCard::Data> rows, bool loadingMore, bool keepPosition)
{
    // The row at the top stays put even when rows above it change height.
    int anchor = -1;
    int anchorOffset = 0;
    QString anchorName;
    // Read before anything is replaced, since the new range can clamp the bar. With tops 0, 90,
    // 200 and a value of 95, the anchor is row 1 with offset 5; if row 0 then grows by 40, row 1
    // starts at 130 and the bar goes to 135.
    const int top = verticalScrollBar()->value();
    if (keepPosition && !m_rows.isEmpty()) {
        anchor = rowAt(top);
        anchorName = m_rows.at(anchor).package.package;
        anchorOffset = top - m_tops.at(anchor);
    }

    const int width = viewport()->width();
    QList<int> heights(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A height is carried over only for equal data at the same index and width, so an appended
        // page measures just its new rows, while a row put in at the front shifts the others and
        // has them measured again.
        const bool same = width == m_measuredWidth && i < m_rows.size() && rows.at(i) == m_rows.at(i);
        heights[i] = same ? m_heights.at(i) : PackageCard::heightFor(rows.at(i), width);
    }
    m_rows = std::move(rows);
    m_heights = std::move(heights);
    m_measuredWidth = width;
    m_loadingMore = loadingMore;
    measure(-1);

    QScrollBar *bar = verticalScrollBar();
    const QSignalBlocker quiet(bar); // one layout below, not one per step
    // The anchor is looked for at its old index only. If another package is there now, the bar
    // keeps its value, as clamped to the new range.
    if (anchor >= 0 && anchor < m_rows.size() && m_rows.at(anchor).package.package == anchorName)
        bar->setValue(m_tops.at(anchor) + anchorOffset);
    else if (!keepPosition)
        bar->setValue(0);
    // setValue() on the blocked bar does not reach scrollContentsBy(), so the layout and the
    // signal are done by hand.
    layoutCards();
    Q_EMIT scrolled(bar->value(), bar->maximum());
}

void PackageListView::measure(int from)
{
    // from < 0: heights are current, only the offsets follow.
    if (from >= 0) {
        for (qsizetype i = from; i < m_rows.size(); ++i)
            m_heights[i] = PackageCard::heightFor(m_rows.at(i), m_measuredWidth);
    }
    const int gap = DesignScale::px(kGap);
    m_tops.resize(m_rows.size());
    int y = 0;
    // Heights 80 and 100 with a gap of 10 give tops 0 and 90 and leave y at 200; without the gap
    // after the last row the content is 190 high.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        m_tops[i] = y;
        y += m_heights.at(i) + gap;
    }
    m_contentHeight = m_rows.isEmpty() ? 0 : y - gap;
    if (m_loadingMore)
        m_contentHeight += gap + DesignScale::px(kFooter);
    // This comes last: setRange() may change the bar's value and so run layoutCards(), which reads
    // the tops and heights set above.
    updateRange();
}

void PackageListView::updateRange()
{
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(std::max(1, page));
    bar->setRange(0, std::max(0, m_contentHeight - page));
}

int PackageListView::rowAt(int y) const
{
    if (m_tops.isEmpty())
        return -1;
    // Finds the last row that starts at or above y. With tops 0, 90, 200, y = 95 gives row 1, and
    // y = 85, in the gap under row 0, still gives row 0.
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return std::max(0, int(it - m_tops.cbegin()) - 1);
}

void PackageListView::layoutCards()
{
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const int width = viewport()->width();

    QList<int> shown;
    for (int i = std::max(0, rowAt(top)); i < m_rows.size() && m_tops.at(i) < bottom; ++i)
        shown.append(i);

    // A card that shows the same package keeps it (and its hover); the rest are re-filled.
    QMultiHash<QString, PackageCard *> byName;
    for (PackageCard *card : std::as_const(m_cards))
        byName.insert(card->data().package.package, card);
    QList<PackageCard *> assigned(shown.size(), nullptr);
    for (qsizetype k = 0; k < shown.size(); ++k) {
        // Taking the card out of the hash keeps it from being assigned twice; the multi hash lets
        // rows with equal names each have a card.
        const auto it = byName.find(m_rows.at(shown.at(k)).package.package);
        if (it != byName.end()) {
            assigned[k] = it.value();
            byName.erase(it);
        }
    }
    for (PackageCard *card : std::as_const(byName))
        m_spare.append(card);
    for (qsizetype k = 0; k < shown.size(); ++k) {
        PackageCard *&card = assigned[k];
        // A new card is made only when no spare is left, so the number of cards follows the most
        // rows ever on screen together, not the length of the list.
        if (!card && !m_spare.isEmpty())
            card = m_spare.takeLast();
        if (!card) {
            card = new PackageCard(viewport());
            // The card calls the list's own callback at the time of the click, so that callback
            // may be set or replaced after the card is made.
            card->onToggle = [this](const PubPackage &package) {
                if (onToggle)
                    onToggle(package);
            };
            card->onVersionTap = [this](const PubPackage &package) {
                if (onVersionTap)
                    onVersionTap(package);
            };
        }
        const int i = shown.at(k);
        card->setGeometry(0, m_tops.at(i) - top, width, m_heights.at(i));
        card->setData(m_rows.at(i));
        card->show();
    }
    for (PackageCard *card : std::as_const(m_spare)) {
        card->hide();
        card->setObjectName(QString());
    }
    m_cards = assigned;

    if (m_loadingMore) {
        const int gap = DesignScale::px(kGap);
        const int footerTop = (m_rows.isEmpty() ? 0 : m_tops.last() + m_heights.last() + gap) - top;
        const int footer = DesignScale::px(kFooter);
        m_footer->move((width - m_footer->width()) / 2, footerTop + (footer - m_footer->height()) / 2);
        m_footer->show();
    } else {
        m_footer->hide();
    }

    QStringList names;
    names.reserve(shown.size());
    for (int i : std::as_const(shown))
        names.append(m_rows.at(i).package.package);
    if (names != m_visibleNames) {
        m_visibleNames = names;
        Q_EMIT visiblePackagesChanged(names);
    }
}

PackageCard *PackageListView::cardFor(const QString &name) const
{
    for (PackageCard *card : m_cards) {
        if (card->data().package.package == name)
            return card;
    }
    return nullptr;
}

QList<PackageCard *> PackageListView::visibleCards() const
{
    return m_cards;
}

void PackageListView::scrollToRow(int index)
{
    if (index >= 0 && index < m_tops.size())
        verticalScrollBar()->setValue(m_tops.at(index));
}

void PackageListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width can change every height, while a new viewport height alone only changes the
    // range.
    if (viewport()->width() != m_measuredWidth) {
        m_measuredWidth = viewport()->width();
        measure(0);
    } else {
        updateRange();
    }
    layoutCards();
}

void PackageListView::scrollContentsBy(int, int)
{
    // Cards are placed, not scrolled as pixels.
    layoutCards();
    Q_EMIT scrolled(verticalScrollBar()->value(), verticalScrollBar()->maximum());
}

} // namespace vantelo
