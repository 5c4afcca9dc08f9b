/*
 * Configures the generic table screen for header notes kept by CNPJ and adds a client lookup
 * button. The base class handles the editing; this class places the button, enables it together
 * with the edit state and writes the lookup's answer into the current row.
 */
#include "billing/tela/UFrmCadastraNFOBSCabecalho.h"

#include <QToolButton>

#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"

TFrmCadastraNFOBSCabecalho::TFrmCadastraNFOBSCabecalho(QWidget* parent)
    : TFCadTabelaNF({.objeto = QStringLiteral("FrmCadastraNFOBSCabecalho"),
                     .titulo = QStringLiteral("Cabeçalho de nota fiscal"),
                     .itemMenu = QStringLiteral("Observação NF"),
                     .sql = QStringLiteral("select cnpj, descricao from dbo.nota_fiscal_obscabecalho order by cnpj"),
                     .campoChave = QStringLiteral("CNPJ"),
                     .campos = {{{.campo = "CNPJ", .rotulo = "CNPJ", .obrigatorio = true, .nome = "DBEdit1", .largura = 16}},
                                {{.campo = "DESCRICAO", .rotulo = "Descrição", .tipo = TipoCampo::Memo, .nome = "DBMemo1"}}},
                     .colunas = {{.fieldName = "CNPJ", .title = "CNPJ", .width = 14 * 8},
                                 {.fieldName = "DESCRICAO", .title = "Descrição", .width = 120 * 8}}},
                    parent)
{
    SB_PesqClienteRem = new QToolButton(this);
    SB_PesqClienteRem->setObjectName(QStringLiteral("SB_PesqClienteRem"));
    SB_PesqClienteRem->setText(QStringLiteral("..."));
    SB_PesqClienteRem->setToolTip(QStringLiteral("Pesquisa de Cliente"));
    // Moves the button into the fields' grid beside the CNPJ box. Without a laid-out CNPJ control
    // it stays a plain child of the screen.
    if (QWidget* cnpj = Campos->controle(QStringLiteral("CNPJ")); cnpj && cnpj->parentWidget() && cnpj->parentWidget()->layout()) {
        SB_PesqClienteRem->setParent(cnpj->parentWidget());
        Campos->grade()->addWidget(SB_PesqClienteRem, 1, 1);
    }
    AoClicar(SB_PesqClienteRem, this, [this] { SB_PesqClienteRemClick(); });
    // Virtual calls made while the base constructor ran reached only the base version, so the new
    // button gets its first state here.
    AtualizaBotoes();
}

void TFrmCadastraNFOBSCabecalho::AtualizaBotoes()
{
    TFCadTabelaNF::AtualizaBotoes();
    if (SB_PesqClienteRem)
        SB_PesqClienteRem->setEnabled(EmEdicao(*Qry));
}

void TFrmCadastraNFOBSCabecalho::SB_PesqClienteRemClick()
{
    if (!EmEdicao(*Qry))
        return;
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    // A lookup that answers nothing leaves the CNPJ already typed.
    if (!cnpj.isEmpty())
        GravaRetorno(*Qry, QStringLiteral("CNPJ"), cnpj);
}
