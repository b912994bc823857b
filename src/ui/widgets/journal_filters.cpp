#include "journal_filters.h"

#include "journal_selectors.h"

#include <QComboBox>
#include <QLineEdit>

namespace tavrel::ui {

JournalFilters::JournalFilters(const AppContext& ctx, settings::Journal journal, bool trimmed,
                               QWidget* parent)
    : QObject(parent), m_ctx(ctx), m_journal(journal), m_trimmed(trimmed),
      m_school(new QComboBox(parent)), m_class(new QComboBox(parent)),
      m_searchSurname(new QLineEdit(parent)), m_searchId(new QLineEdit(parent)),
      m_searchPhone(new QLineEdit(parent))
{
    m_school->setMinimumContentsLength(12);
    m_class->setMinimumContentsLength(6);
    connect(m_school, &QComboBox::currentIndexChanged, this,
            [this](int i) { selectorChanged(false, i); });
    connect(m_class, &QComboBox::currentIndexChanged, this,
            [this](int i) { selectorChanged(true, i); });
    for (const auto field :
         {pupils::SearchField::Surname, pupils::SearchField::Id, pupils::SearchField::Phone})
        connect(searchField(field), &QLineEdit::textEdited, this,
                [this, field](const QString& text) {
                    prepareSearch(field);
                    emit searchTyped(field, text);
                });
}

QLineEdit* JournalFilters::searchField(pupils::SearchField field) const
{
    switch (field) {
    case pupils::SearchField::Surname:
        return m_searchSurname;
    case pupils::SearchField::Id:
        return m_searchId;
    case pupils::SearchField::Phone:
        return m_searchPhone;
    }
    return nullptr;
}

void JournalFilters::refill()
{
    m_filling = true;
    fillJournalSelectors(m_ctx, m_journal, {m_class, m_school}, m_trimmed);
    m_filling = false;
    clearSearches();
}

QString JournalFilters::chosenClass() const
{
    return m_class->currentIndex() > 0 ? m_class->currentText() : QString();
}

QString JournalFilters::chosenSchool() const
{
    return m_school->currentIndex() > 0 ? m_school->currentText() : QString();
}

void JournalFilters::selectorChanged(bool isClass, int position)
{
    if (m_filling || position < 0)
        return;
    rememberJournalSelector(m_ctx, m_journal, isClass, position);
    clearSearches();
    emit selectorsChosen();
}

void JournalFilters::prepareSearch(pupils::SearchField field)
{
    m_filling = true;
    m_school->setCurrentIndex(0);
    m_class->setCurrentIndex(0);
    m_filling = false;
    clearSearches(searchField(field));
}

void JournalFilters::clearSearches(const QLineEdit* except)
{
    for (QLineEdit* field : {m_searchSurname, m_searchId, m_searchPhone})
        if (field != except)
            field->clear();
}

} // namespace tavrel::ui
