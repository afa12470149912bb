#pragma once

#include "app/core/widgets/create_project_flow_shared_widgets/package_card.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

namespace vantelo {

class LoadingSpinner;

// The step-5 package list. Rows are sized by arithmetic and only the cards
// on screen exist; scrolling moves and re-fills those few cards, and a new
// page only sizes its own rows. So a list of hundreds stays smooth.
class PackageListView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PackageListView(QWidget *parent = nullptr);

    // Shows these rows; with keepPosition the row at the top stays in place,
    // else the list starts from its top. The footer row holds a spinner.
    void setRows(QList<PackageCard::Data> rows, bool loadingMore, bool keepPosition);

    std::function<void(const PubPackage &)> onToggle;
    std::function<void(const PubPackage &)> onVersionTap;

    int rowCount() const { return int(m_rows.size()); }
    const PackageCard::Data &row(int index) const { return m_rows.at(index); }
    // The card showing the package, when it is on screen.
    PackageCard *cardFor(const QString &name) const;
    QList<PackageCard *> visibleCards() const;
    // Scrolls so that the row is at the top of the list.
    void scrollToRow(int index);
    int contentHeight() const { return m_contentHeight; }

Q_SIGNALS:
    // The names of the packages on screen changed.
    void visiblePackagesChanged(const QStringList &names);
    // Every scroll, and whenever the scrollable length changes.
    void scrolled(int pixels, int maxScrollExtent);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void measure(int from);
    void updateRange();
    void layoutCards();
    int rowAt(int y) const;

    QList<PackageCard::Data> m_rows;
    QList<int> m_heights;
    QList<int> m_tops;
    int m_contentHeight = 0;
    int m_measuredWidth = -1;
    bool m_loadingMore = false;
    QList<PackageCard *> m_cards; // on screen, in row order
    QList<PackageCard *> m_spare;
    LoadingSpinner *m_footer = nullptr;
    QStringList m_visibleNames;
};

} // namespace vantelo
