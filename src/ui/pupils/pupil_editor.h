#pragma once
// The pupil record editor, for a new pupil or the register's current one (TForm5).

#include "core/pupils/pupil_record.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace tavrel::ui {

struct AppContext;

class PupilEditor : public QDialog
{
    Q_OBJECT

public:
    // Surname, first name and patronymic of a pupil picked from those already entered.
    using PupilPick = std::function<std::optional<std::array<QString, 3>>()>;

    PupilEditor(AppContext& ctx, std::function<void()> openCarriers, PupilPick pickPupil,
                QWidget* parent = nullptr);

    // New mode: every text field emptied; school and class chosen from the register's current
    // pupil, or from its selectors when its list is empty.
    void startNew(const QString& scho, const QString& klass);
    // Edit mode for a stored pupil; false when there is no such pupil.
    bool startEdit(qint64 key);

    bool isNew() const { return m_key == 0; }
    qint64 savedKey() const { return m_savedKey; }

    QLineEdit* field(const QString& label) const { return m_fields.value(label); }
    QComboBox* schoolBox() const { return m_scho; }
    QComboBox* classBox() const { return m_klass; }
    QComboBox* carrierBox() const { return m_carrier; }
    QComboBox* tariffBox() const { return m_tarif; }

    void showTariffHelp();
    void chooseCarriers();
    void pickFromEntered();

    void accept() override;

private:
    QLineEdit* addField(QFormLayout* form, const QString& label, const QString& column, bool bold);
    void fillSelector(QComboBox* box, const QStringList& names, const QString& wanted, bool stored);
    void fillCarriers(const QString& stored);
    pupils::PupilRecord record() const;

    AppContext& m_ctx;
    std::function<void()> m_openCarriers;
    PupilPick m_pickPupil;
    qint64 m_key = 0;
    qint64 m_savedKey = 0;
    QString m_storedCarrier; // the edited pupil's carrier; empty for a new pupil
    QHash<QString, QLineEdit*> m_fields;
    QComboBox* m_scho;
    QComboBox* m_klass;
    QComboBox* m_carrier;
    QComboBox* m_tarif;
};

} // namespace tavrel::ui
