/*
 * Collects the filters of the fiscal invoice report and runs it. Filtro does the checking and the
 * conversion without showing anything: it returns either a refusal text or the complete parameters
 * and formulas. ImprimirClick shows the refusal or passes the request on, so a new filter needs
 * its field in the constructor and its parameter in Filtro. At least one of the two company groups
 * is required, while the payer is optional.
 */
#include "billing/relatorios/URelFaturaFiscal.h"

#include <QGridLayout>
#include <QKeyEvent>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"

TFRelFaturaFiscal::TFRelFaturaFiscal(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelFaturaFiscal"), QStringLiteral("Informe Fatura Fiscal - Opções de Relatório"))
{
    DbEdt_CodGrpEmpresa = criaGrupo(QStringLiteral("DbEdt_CodGrpEmpresa"), QStringLiteral("DbEdt_NomeGrpEmpresa"),
                                    QStringLiteral("Grupo Fatura"), &DbEdt_NomeGrpEmpresa, QStringLiteral("SB_PesqGrupoEmp"), false);
    EdtPeriodo = criaEditPeriodo(QStringLiteral("EdtPeriodo"), QStringLiteral("&Período"), true);
    EdtPeriodo->installEventFilter(this);
    criaCliente(QStringLiteral("&Pagador"));
    // EdtCgc and EdtRemetente are second names for the widgets that criaCliente has just made, not
    // new fields, so that call must come first. The object names are replaced to match.
    EdtCgc = Edt_Cnpj_Cpf;
    EdtCgc->setObjectName(QStringLiteral("EdtCgc"));
    EdtRemetente = Ed_NomeCliente;
    EdtRemetente->setObjectName(QStringLiteral("EdtRemetente"));
    SB_PesqCliente->setObjectName(QStringLiteral("SB_PesqClienteRem"));
    cbCnpj = new QCheckBox(QStringLiteral("Incluir &Todos CNPJ / CPF"), this);
    cbCnpj->setObjectName(QStringLiteral("cbCnpj"));
    CbFiscal = new QCheckBox(QStringLiteral("Incluir Somente &Fiscal"), this);
    CbFiscal->setObjectName(QStringLiteral("CbFiscal"));
    // m_linha advances only with the second check box, which keeps both on the same grid row.
    m_grade->addWidget(cbCnpj, m_linha, 0);
    m_grade->addWidget(CbFiscal, m_linha++, 1);
    EdtNF = criaGrupo(QStringLiteral("EdtNF"), QStringLiteral("EdtNomeNF"), QStringLiteral("Grupo NF"), &EdtNomeNF,
                      QStringLiteral("SB_Pesq"), false);
    criaBotoes();
}

bool TFRelFaturaFiscal::eventFilter(QObject* objeto, QEvent* evento)
{
    // Backspace empties the whole period instead of one character and puts the cursor back at the
    // start. Returning true keeps the key from the field's own handling.
    if (objeto == EdtPeriodo && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Backspace) {
        EdtPeriodo->clear();
        EdtPeriodo->setCursorPosition(0);
        return true;
    }
    return TTelaRelatorioFaturamento::eventFilter(objeto, evento);
}

// The checks run in order and the first failure returns with only recusa filled; an empty recusa
// means that the request can be used.
FiltroFaturaFiscal TFRelFaturaFiscal::Filtro() const
{
    FiltroFaturaFiscal filtro;
    const QString grupo = DbEdt_CodGrpEmpresa->text().trimmed(), grupoNf = EdtNF->text().trimmed();
    if (grupo.isEmpty() && grupoNf.isEmpty()) {
        filtro.recusa = QStringLiteral("Informe o Grupo Empresa da faruta ou o Grupo Empresa da NF!");
        return filtro;
    }
    const auto periodo = LePeriodo(EdtPeriodo->text());
    if (!periodo) {
        filtro.recusa = QStringLiteral("Período inválido! Informe as datas inicial e final (dd/mm/aaaa).");
        return filtro;
    }
    const auto [inicio, fim] = *periodo;
    // Equal dates pass: a single day then runs from 00:00:00 to 23:59:59, as the parameters below
    // set the times.
    if (inicio > fim) {
        filtro.recusa = QStringLiteral("Data final menor do que a data inicial ! Favor conferir...");
        return filtro;
    }
    const QString pagador = EdtCgc->text().trimmed();
    const QVariant nulo{QMetaType(QMetaType::QString)};
    // An empty group becomes a null of integer type, not 0, so that "no group given" stays
    // distinct from a group number.
    const auto inteiro = [](const QString& texto) { return texto.isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(texto.toInt()); };
    // At most one of pagador and raiz_pagador has a value. With 12345678000100 typed, an unchecked
    // cbCnpj sends the full text as pagador; a checked one sends 12345678 as raiz_pagador and
    // leaves pagador null. With no payer typed both are null, whatever the check box says.
    filtro.parametros = {
        {QStringLiteral("inicio"), inicio.startOfDay().toString(Qt::ISODate)},
        {QStringLiteral("fim"), QDateTime(fim, QTime(23, 59, 59)).toString(Qt::ISODate)},
        {QStringLiteral("somente_fiscal"), CbFiscal->isChecked() ? QStringLiteral("S") : QStringLiteral("N")},
        {QStringLiteral("pagador"), pagador.isEmpty() || cbCnpj->isChecked() ? nulo : QVariant(pagador)},
        {QStringLiteral("raiz_pagador"), pagador.isEmpty() || !cbCnpj->isChecked() ? nulo : QVariant(pagador.left(8))},
        {QStringLiteral("grupo"), inteiro(grupo)},
        {QStringLiteral("grupo_nf"), inteiro(grupoNf)}};
    // The name is read from the database by the code typed, not taken from the name field on the
    // screen. When only the NF group is given, no query runs and the Grupo formula has no name.
    const QString nomeGrupo = grupo.isEmpty() ? QString()
                                              : ConsultaValor(QStringLiteral("select nome from dbo.grupoempresa where codigo = :c"),
                                                              {grupo.toInt()})
                                                    .toString()
                                                    .trimmed();
    const QString formato = QStringLiteral("dd/MM/yyyy");
    filtro.formulas = {QStringLiteral("Grupo=") + nomeGrupo,
                       QStringLiteral("Periodo=Período de ") + inicio.toString(formato) + QStringLiteral(" à ") + fim.toString(formato),
                       QStringLiteral("Remetente==Pagador : ") + (pagador.isEmpty() ? QStringLiteral("Todos") : EdtRemetente->text().trimmed())};
    return filtro;
}

void TFRelFaturaFiscal::ImprimirClick()
{
    const FiltroFaturaFiscal filtro = Filtro();
    if (!filtro.recusa.isEmpty()) {
        MensagemTitulo(this, filtro.recusa, QStringLiteral("Erro"), MB_OK | MB_ICONERROR);
        return;
    }
    ExecutaRelatorio({.relatorio = QStringLiteral("Relatorio_Faturamento_Fiscal"), .parametros = filtro.parametros, .formulas = filtro.formulas});
}
