/*
 * Common base of the dialogs that change the issue date of a range of documents held in a session
 * table. The aereo flag chosen by the subclass decides the table, the number column and the extra
 * status column, in the grid as well as in the SQL. AbreTabela() fills the grid, the subclass
 * works through the marked rows in AplicarClick(), and marcaAlterada() shows the result on the
 * current row. The session table must exist before AbreTabela() and is dropped on close.
 */
#include "documents/telas/UCadFaixaDocumentos.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

// m_aereo is set in the initializer list because campoNumero() reads it while the columns are
// being built. The layout ends up with the grid at index 0 and the button bar at index 1, which
// matters to a subclass that inserts widgets by index.
TCadFaixaDocumentos::TCadFaixaDocumentos(QWidget* parent, bool aereo) : QDialog(parent), m_aereo(aereo)
{
    Qry = new korv::db::Dataset(FDMDataBase->ADODatabase, QString(), this);
    Qry->setObjectName(QStringLiteral("Qry"));
    Ds = new korv::ui::DataSource(Qry, this);
    m_layout = new QVBoxLayout(this);
    DBGrid1 = new korv::ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(Ds);
    std::vector<korv::ui::GridColumn> colunas{
        {.fieldName = QStringLiteral("sel"), .title = QStringLiteral("Sel."), .width = 40,
         .pickList = {QStringLiteral("S"), QStringLiteral("N")}},
        {.fieldName = QStringLiteral("empresa"), .title = QStringLiteral("Empresa")},
        {.fieldName = QStringLiteral("nd"), .title = QStringLiteral("Numero ND")},
        {.fieldName = campoNumero(), .title = aereo ? QStringLiteral("Nº House") : QStringLiteral("Nº CTRC")},
        {.fieldName = QStringLiteral("serie"), .title = QStringLiteral("Serie")},
        {.fieldName = QStringLiteral("datadeemissao"), .title = QStringLiteral("Data de Emissão")}};
    if (aereo)
        colunas.push_back({.fieldName = QStringLiteral("status"), .title = QStringLiteral("Status")});
    DBGrid1->setColumns(std::move(colunas));
    m_layout->addWidget(DBGrid1, 1);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Aplicar = new QPushButton(QStringLiteral("Aplicar"), this);
    Aplicar->setObjectName(QStringLiteral("Aplicar"));
    Aplicar->setEnabled(false);
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    auto* barra = new QHBoxLayout;
    barra->addWidget(DateTimePicker1);
    barra->addStretch();
    barra->addWidget(Aplicar);
    barra->addWidget(Sair);
    m_layout->addLayout(barra);
    // Aplicar wakes up when the day changes, so a freshly opened dialog cannot be applied by
    // accident.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { Aplicar->setEnabled(true); });
    AoClicar(Aplicar, this, [this] { AplicarClick(); });
    AoClicar(Sair, this, [this] { close(); });
}

TCadFaixaDocumentos::~TCadFaixaDocumentos() = default;

QString TCadFaixaDocumentos::tabela() const
{
    return m_aereo ? QStringLiteral("tmphouse") : QStringLiteral("tmpctrc");
}

QString TCadFaixaDocumentos::campoNumero() const
{
    return m_aereo ? QStringLiteral("house") : QStringLiteral("ctrc");
}

bool TCadFaixaDocumentos::AbreTabela()
{
    // The four-argument arg() replaces the markers in one pass. For air it reads house and status
    // from tmphouse; for road, ctrc from tmpctrc. The cast to bigint sorts houses by value, 9
    // before 10, where text order would put "10" first; PostgreSQL raises an error on a house that
    // is not a number.
    Qry->setSql(QStringLiteral("select empresa, grupoempresa_doc, %1, serie, nd, datadeemissao, sel%2 from pg_temp.%3 order by %4")
                    .arg(campoNumero(), m_aereo ? QStringLiteral(", status") : QString(), tabela(),
                         m_aereo ? QStringLiteral("house::bigint") : QStringLiteral("ctrc")));
    Qry->open();
    return !Qry->isEmpty();
}

void TCadFaixaDocumentos::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Without the blocker, setting today's date would emit dateChanged and enable Aplicar before
    // the clerk has done anything. Today is also the upper limit, so a future day cannot be
    // picked.
    const QSignalBlocker bloqueio(DateTimePicker1);
    DateTimePicker1->setMaximumDate(QDate::currentDate());
    DateTimePicker1->setDate(QDate::currentDate());
}

void TCadFaixaDocumentos::closeEvent(QCloseEvent* evento)
{
    // The dataset is closed first, so that it no longer reads the table when the drop runs.
    Qry->close();
    FDMDataBase->ADODatabase->execute(QStringLiteral("drop table if exists pg_temp.") + tabela());
    QDialog::closeEvent(evento);
}

void TCadFaixaDocumentos::marcaAlterada()
{
    Qry->edit();
    Qry->fieldByName(QStringLiteral("sel")).setValue(QStringLiteral("N"));
    // The row gets the last second of the picked day: 10/05 becomes 10/05 23:59:59.
    Qry->fieldByName(QStringLiteral("datadeemissao")).setValue(QDateTime(DateTimePicker1->date(), QTime(23, 59, 59)));
    Qry->post();
}
