/*
 * Takes an invoice from the lookup to its client's page. The lookup answers through the global
 * RetornoPesquisa registers, which SB_PesqFaturaClick copies into three read-only boxes.
 * ExecutarBtnClick reads group and invoice back from those boxes, asks the database for the page
 * address and hands it to AbreEspecificacaoCliente. The boxes are the only record of the choice,
 * so the lookup has to run first, and both handlers check that the two texts are numbers.
 */
#include "billing/tela/UEspecificaFaturamento.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWebFrmWB.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

namespace {

// Read-only, so the user cannot type a group and invoice that the lookup did not return together.
QLineEdit* caixaEspecificaFaturamento(QWidget* pai, const QString& nome)
{
    auto* caixa = new QLineEdit(pai);
    caixa->setObjectName(nome);
    caixa->setReadOnly(true);
    return caixa;
}

}  // namespace

TFEspecificaFaturamento::TFEspecificaFaturamento(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FEspecificaFaturamento"));
    setWindowTitle(QStringLiteral("Informações Complementares para Faturamento"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* caixa = new QGroupBox(QStringLiteral("Informe o Número da Fatura "), this);
    edtGrupo = caixaEspecificaFaturamento(caixa, QStringLiteral("edtGrupo"));
    edtFatura = caixaEspecificaFaturamento(caixa, QStringLiteral("edtFatura"));
    EdtCliente = caixaEspecificaFaturamento(caixa, QStringLiteral("EdtCliente"));
    SB_PesqFatura = new QToolButton(caixa);
    SB_PesqFatura->setObjectName(QStringLiteral("SB_PesqFatura"));
    SB_PesqFatura->setText(QStringLiteral("..."));
    auto* grade = new QGridLayout(caixa);
    grade->addWidget(new QLabel(QStringLiteral("Grupo"), caixa), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Fatura"), caixa), 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Cliente "), caixa), 0, 3);
    grade->addWidget(edtGrupo, 1, 0);
    grade->addWidget(edtFatura, 1, 1);
    grade->addWidget(SB_PesqFatura, 1, 2);
    grade->addWidget(EdtCliente, 1, 3);
    grade->setColumnStretch(3, 1);
    ExecutarBtn = new QPushButton(QStringLiteral("Informações"), this);
    ExecutarBtn->setObjectName(QStringLiteral("ExecutarBtn"));
    // Nothing to look up before an invoice is chosen.
    ExecutarBtn->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caixa);
    layout->addWidget(ExecutarBtn, 0, Qt::AlignRight);
    resize(560, 130);
    AoClicar(SB_PesqFatura, this, [this] { SB_PesqFaturaClick(); });
    AoClicar(ExecutarBtn, this, [this] { ExecutarBtnClick(); });
}

void TFEspecificaFaturamento::SB_PesqFaturaClick()
{
    CursorEspera espera;
    // The registers are shared globals. Clearing them first keeps an earlier lookup's answer from
    // being taken for this one when nothing is chosen.
    RetornoPesquisa1.clear();
    RetornoPesquisa3.clear();
    RetornoPesquisa4.clear();
    AbrePesquisa(QStringLiteral("TFPesqComplexaFatura"));
    edtFatura->setText(RetornoPesquisa1.trimmed());
    EdtCliente->setText(RetornoPesquisa3.trimmed());
    edtGrupo->setText(RetornoPesquisa4.trimmed());
    // toInt reports failure for an empty text, so a lookup that answers nothing empties the boxes
    // and disables the button again.
    bool grupoNumero = false;
    bool faturaNumero = false;
    edtGrupo->text().toInt(&grupoNumero);
    edtFatura->text().toInt(&faturaNumero);
    ExecutarBtn->setEnabled(grupoNumero && faturaNumero);
}

void TFEspecificaFaturamento::ExecutarBtnClick()
{
    bool grupoNumero = false;
    bool faturaNumero = false;
    const int grupo = edtGrupo->text().toInt(&grupoNumero);
    const int fatura = edtFatura->text().toInt(&faturaNumero);
    // The method is public and can be called without the button, so the numbers are tested again
    // before they become query parameters.
    if (!grupoNumero || !faturaNumero) {
        MensagemSistema(this, QStringLiteral("Escolha a fatura antes!"), MB_ICONINFORMATION);
        return;
    }
    korv::db::Dataset consulta(FDMDataBase->ADODatabase,
                               QStringLiteral("select sig_grupo, especifica_cliente_fatura "
                                              "from dbo.stored_pesquisa_fatura_especificacao_cliente(:g, :n)"));
    consulta.setParamValues({grupo, fatura});
    consulta.open();
    // Stored before the address is tested, so SiglaGrupo changes even when the client turns out to
    // have no page.
    SiglaGrupo = consulta.fieldByName(QStringLiteral("SIG_GRUPO")).asString();
    const QString endereco = consulta.fieldByName(QStringLiteral("ESPECIFICA_CLIENTE_FATURA")).asString();
    // A blank address is how the query says that the client asks for nothing; spaces alone count
    // as blank.
    if (endereco.trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Este Cliente não Exige Informações Complementares!"), MB_ICONINFORMATION);
        return;
    }
    AbreEspecificacaoCliente(grupo, fatura, SiglaGrupo, endereco);
}
