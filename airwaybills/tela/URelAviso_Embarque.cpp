/*
 * Prints the shipment notice of one day, filtered by origin, destination and a set of check boxes.
 * The constructor builds the filters with every box checked, and Filtro copies them into a plain
 * structure. ImprimirClick prepares the data under a request number, runs the report with that
 * number and discards the preparation afterwards.
 */
#include "airwaybills/tela/URelAviso_Embarque.h"

#include <QScopeGuard>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Look.h"

TFRelAviso_Embarque::TFRelAviso_Embarque(QWidget* parent)
    : TTelaRelatorioAWB(parent, QStringLiteral("FRelAviso_Embarque"), QStringLiteral("Aviso de Embarque"))
{
    DataInicio = criaData(QStringLiteral("DataInicio"), QDate::currentDate());
    adiciona(QStringLiteral("Data"), DataInicio);
    DataFim = criaData(QStringLiteral("DataFim"), QDate::currentDate());
    DataFim->setVisible(false);
    Edt_Destino = criaCodigo(TipoCodigo::SiglaAerea, QStringLiteral("Edt_Destino"), QStringLiteral("SB_PesqDestino"),
                             QStringLiteral("Destino"), 3, true);
    CbGrpEmp = new QComboBox(this);
    CbGrpEmp->setObjectName(QStringLiteral("CbGrpEmp"));
    korv::db::Dataset QryGrpEmp(FDMDataBase->ADODatabase, QStringLiteral("SELECT CODIGO, NOME, SIGLA FROM GRUPOEMPRESA ORDER BY SIGLA"));
    QryGrpEmp.open();
    for (; !QryGrpEmp.eof(); QryGrpEmp.next()) {
        CbGrpEmp->addItem(QryGrpEmp.fieldByName(QStringLiteral("SIGLA")).asString());
        // Preselects the company group of the logged-in user, using the index of the item just
        // added. If no group matches, the combo box stays on its first item.
        if (QryGrpEmp.fieldByName(QStringLiteral("CODIGO")).asInteger() == GrupoEmpresaLogado)
            CbGrpEmp->setCurrentIndex(CbGrpEmp->count() - 1);
    }
    adiciona(QStringLiteral("Origem"), CbGrpEmp);
    const auto marca = [this](const QString& nome, const QString& texto) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(nome);
        c->setChecked(true);
        adiciona({}, c);
        return c;
    };
    CK_Origem = marca(QStringLiteral("CK_Origem"), QStringLiteral("Todas as Origens"));
    // Matches CK_Origem, which starts checked: one origin can be chosen only after unchecking it.
    CbGrpEmp->setEnabled(false);
    // The clicked signal answers to the user alone; code that changes CK_Origem with setChecked
    // must also adjust CbGrpEmp.
    connect(CK_Origem, &QCheckBox::clicked, this, [this] { CbGrpEmp->setEnabled(!CK_Origem->isChecked()); });
    CK_Somente_Aviso = marca(QStringLiteral("CK_Somente_Aviso"), QStringLiteral("Aviso de Embarque"));
    CK_Sem_Confrete = marca(QStringLiteral("CK_Sem_Confrete"), QStringLiteral("Nds sem Confrete"));
    CK_Pendencias = marca(QStringLiteral("CK_Pendencias"), QStringLiteral("Pendências"));
    CK_Retira = marca(QStringLiteral("CK_Retira"), QStringLiteral("Retira no Aeroporto"));
    CK_Local = marca(QStringLiteral("CK_Local"), QStringLiteral("Distrib. Local Pendentes"));
    CbPraca = marca(QStringLiteral("CbPraca"), QStringLiteral("Todas as Praças"));
    criaBotoes();
}

FiltroAvisoEmbarque TFRelAviso_Embarque::Filtro() const
{
    // An empty origin stands for all origins. The company is read from the combo box even while it
    // is disabled, so its preselected group still matters then.
    return {.dia = DataInicio->date(),
            .origem = CK_Origem->isChecked() ? QString() : CbGrpEmp->currentText(),
            .destino = Edt_Destino->text().trimmed(),
            .empresa = CbGrpEmp->currentText(),
            .somenteAviso = CK_Somente_Aviso->isChecked(),
            .semConfrete = CK_Sem_Confrete->isChecked(),
            .pendencias = CK_Pendencias->isChecked(),
            .retira = CK_Retira->isChecked(),
            .local = CK_Local->isChecked(),
            .todasPracas = CbPraca->isChecked()};
}

void TFRelAviso_Embarque::ImprimirClick()
{
    // Keeps the hidden date one day after the chosen one: 31 March gives 1 April.
    DataFim->setDate(DataInicio->date().addDays(1));
    korv::ui::BusyCursor ampulheta;
    // Read once and passed to both the preparation and the report, so that the two work from the
    // same filters.
    const FiltroAvisoEmbarque filtro = Filtro();
    korv::db::Connection& conexao = *FDMDataBase->ADODatabase;
    const int pedido = PreparaAvisoEmbarque(conexao, filtro);
    // Set up as soon as the request number exists, so the preparation is discarded after the
    // report has run or if it throws.
    const auto descarta = qScopeGuard([&conexao, pedido] { DescartaAvisoEmbarque(conexao, pedido); });
    ExecutaRelatorio(RelatorioAvisoEmbarque(filtro, pedido));
}
