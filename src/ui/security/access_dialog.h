#pragma once
// The access dialog that edits one user's 41 rights (TForm34).

#include "core/security/rights.h"

#include <QDialog>
#include <QHash>

class QCheckBox;

namespace tavrel::ui {

struct AppContext;

class AccessDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AccessDialog(AppContext& ctx, QWidget* parent = nullptr);

    // Shows the user's rights; OK stores all 41 of them for that user.
    void setUser(qint64 key, const security::RightSet& rights);

    QCheckBox* box(const QString& code) const { return m_boxes.value(code); }
    security::RightSet checkedRights() const;

    void selectAll();
    void invert();
    void clearAll();

    void accept() override;

private:
    AppContext& m_ctx;
    qint64 m_key = 0;
    QHash<QString, QCheckBox*> m_boxes;
};

} // namespace tavrel::ui
