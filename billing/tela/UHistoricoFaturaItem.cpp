/*
 * Shows the history of one invoice as three stacked lists: the invoice, its items and its e-mails.
 * Each grid is fed by a dataset of its own, which the constructor prepares but does not open.
 * CarregaHistoricoFatura then binds the same group and number to all three and opens them, so the
 * lists stay empty until it is called, and it can be called again for another invoice.
 */
#include "billing/tela/UHistoricoFaturaItem.h"

#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

namespace {

// "Exportar" on a list copies that list alone into a workbook.
void menuExportar(korv::ui::DBGrid* grade)
{
    // The grid owns the menu and is the context of the connection below, so the pointers captured
    // by the lambdas do not outlive it.
    auto* menu = new QMenu(grade);
    menu->addAction(QStringLiteral("Exportar"), grade, [grade] { ExportaGrid(grade, true); });
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grade, &QWidget::customContextMenuRequested, grade,
                     [grade, menu](const QPoint& ponto) { menu->popup(grade->mapToGlobal(ponto)); });
}

}  // namespace

// The Qt::Widget flag lets the form sit inside another window instead of opening as one. The
// connection is handed in by the caller and used by the three datasets.
TFHistoricoFaturaItem::TFHistoricoFaturaItem(korv::db::Connection* conexao, QWidget* parent)
    : korv::ui::Form(parent, Qt::Widget)
{
    setObjectName(QStringLiteral("FHistoricoFaturaItem"));
    setWindowTitle(QStringLiteral("Histórico da Fatura"));
    // All three queries name :g before :n, which lets one loop bind them. The e-mail function
    // takes one argument more, fixed at null here so that the parameter list stays the same.
    QryFatura = new korv::db::Dataset(conexao, QStringLiteral("select * from dbo.getfaturahistorico(:g, :n)"), this);
    QryItens = new korv::db::Dataset(conexao, QStringLiteral("select * from dbo.getfaturaitemhistorico(:g, :n)"), this);
    QryEmails = new korv::db::Dataset(conexao, QStringLiteral("select * from dbo.getfaturaemail(null, :g, :n)"), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Fatura"), this));
    GrdFatura = CriaGradeLista(this, QStringLiteral("GrdFatura"), QryFatura,
                               {{QStringLiteral("SEQ"), QStringLiteral("ID Seq.")},
                                {QStringLiteral("DS_ACAO"), QStringLiteral("Ação")},
                                {QStringLiteral("DT_INCLUSAO"), QStringLiteral("Data Alteração")},
                                {QStringLiteral("USUARIO"), QStringLiteral("Usuário")}});
    layout->addWidget(GrdFatura, 1);
    layout->addWidget(new QLabel(QStringLiteral("Iten(s) da Fatura"), this));
    GrdItens = CriaGradeLista(this, QStringLiteral("GrdItens"), QryItens,
                              {{QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Grupo")},
                               {QStringLiteral("NUMERO_ND"), QStringLiteral("ND")},
                               {QStringLiteral("DS_ACAO"), QStringLiteral("Ação")},
                               {QStringLiteral("DT_HORA"), QStringLiteral("Data Alteração")},
                               {QStringLiteral("USUARIO"), QStringLiteral("Usuário")}});
    layout->addWidget(GrdItens, 1);
    layout->addWidget(new QLabel(QStringLiteral("E-mails"), this));
    GrdEmails = CriaGradeLista(this, QStringLiteral("GrdEmails"), QryEmails,
                               {{QStringLiteral("ID_FATURAEMAIL"), QStringLiteral("ID Seq.")},
                                {QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Grupo")},
                                {QStringLiteral("NUMERO_FAT"), QStringLiteral("Fatura")},
                                {QStringLiteral("DS_SUBJECT"), QStringLiteral("Assunto")},
                                {QStringLiteral("DS_ADDRESS"), QStringLiteral("E-mail")},
                                {QStringLiteral("ID_FORMULARIO"), QStringLiteral("Form.")}});
    layout->addWidget(GrdEmails, 1);
    for (korv::ui::DBGrid* grade : {GrdFatura, GrdItens, GrdEmails})
        menuExportar(grade);
}

void TFHistoricoFaturaItem::CarregaHistoricoFatura(int numero, int grupo)
{
    // The method takes number then group, but the queries want the group first: a call with (123,
    // 4) binds :g to 4 and :n to 123.
    for (korv::db::Dataset* lista : {QryFatura, QryItens, QryEmails}) {
        // Closed before the parameters change, so that open() runs the query again for the new
        // invoice.
        lista->close();
        lista->setParamValues({grupo, numero});
        lista->open();
    }
}
