/*
 * Asks for a location code and three bag statuses and hands them to the report 1_REL_SACO as
 * parameters; the base class supplies the code check, the layout and the report run.
 */
#include "airwaybills/tela/URelSacosNaoDevolvidos.h"

#include <QLabel>

TFRelSacosNaoDevolvidos::TFRelSacosNaoDevolvidos(QWidget* parent)
    : TTelaRelatorioAWB(parent, QStringLiteral("FRelSacosNaoDevolvidos"), QStringLiteral("Posição de Sacos em Estoque"))
{
    // The code holds up to 3 characters and is checked on leaving. A blank one passes that check,
    // which the note below relies on.
    Edt_Origem = criaCodigo(TipoCodigo::SiglaAerea, QStringLiteral("Edt_Origem"), QStringLiteral("SB_PesqOrigem"),
                            QStringLiteral("Sigla"), 3, true);
    auto* nota = new QLabel(QStringLiteral("Deixe a Sigla em branco caso queira todos os destinos."), this);
    nota->setObjectName(QStringLiteral("Lbl_Nota"));
    adiciona({}, nota);
    // The box shows its own text, so adiciona gets an empty caption and uses one grid row instead
    // of two.
    const auto marca = [this](const QString& nome, const QString& texto) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(nome);
        adiciona({}, c);
        return c;
    };
    cbx_Ativo = marca(QStringLiteral("cbx_Ativo"), QStringLiteral("Ativo"));
    cbx_Inativo = marca(QStringLiteral("cbx_Inativo"), QStringLiteral("Inativo"));
    cbx_perdido = marca(QStringLiteral("cbx_perdido"), QStringLiteral("Perdidos"));
    criaBotoes();
}

void TFRelSacosNaoDevolvidos::ImprimirClick()
{
    // An unticked box is sent as "0", not left out. With Ativo and Perdidos ticked the report gets
    // ativo "1", inativo "0" and perdido "1".
    const auto um = [](const QCheckBox* c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    ExecutaRelatorio({.relatorio = QStringLiteral("1_REL_SACO"),
                      .parametros = {{QStringLiteral("sigla"), Edt_Origem->text().trimmed()},
                                     {QStringLiteral("ativo"), um(cbx_Ativo)},
                                     {QStringLiteral("inativo"), um(cbx_Inativo)},
                                     {QStringLiteral("perdido"), um(cbx_perdido)}}});
}
