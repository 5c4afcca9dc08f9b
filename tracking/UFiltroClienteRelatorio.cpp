/*
 * Builds the customer row and, on request, the origin row on a screen's grid, and checks each
 * field against the database when the user leaves it. Leaving a field or clicking its search
 * button runs the matching handler, which fills the fields or clears them. The getters read the
 * trimmed text straight from the widgets, so there is no second copy to keep in step.
 */
#include "tracking/UFiltroClienteRelatorio.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLineEdit>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"

QString RaizCnpj(const QString& cnpj)
{
    // "12345678000100" gives "12345678". A shorter text comes back whole, and punctuation is not
    // removed, so it would count towards the 8.
    return cnpj.trimmed().left(8);
}

// Labels go on row `linha` and fields on the row below; the origin, when asked for, takes the two
// rows after that, so a caller must leave two or four rows free.
TFiltroClienteRelatorio::TFiltroClienteRelatorio(QWidget* tela, QGridLayout* grade, int linha,
                                                 const CamposClienteRelatorio& campos)
    : QObject(tela), m_tela(tela)
{
    EdtCnpjCpf = new QLineEdit(tela);
    EdtCnpjCpf->setObjectName(campos.nomeCnpj);
    EdtCnpjCpf->setMaxLength(14);
    SbPesqCliente = CriaBotaoPesquisa(tela, QStringLiteral("SbPesqCliente"), QStringLiteral("Pesquisa de Cliente"));
    EdtCliente = new QLineEdit(tela);
    EdtCliente->setObjectName(QStringLiteral("EdtCliente"));
    EdtCliente->setReadOnly(true);
    EdtCliente->setMinimumWidth(260);
    // The label's name drops the field's three-letter prefix: "EdtCnpjCpf" gives "Lbl_CnpjCpf". A
    // `nomeCnpj` with another prefix length would be cut wrongly.
    grade->addWidget(CriaRotulo(tela, QStringLiteral("Lbl_") + campos.nomeCnpj.mid(3), campos.rotuloCnpj,
                                 campos.cnpjObrigatorio), linha, 0);
    grade->addWidget(CriaRotulo(tela, QStringLiteral("Lbl_Cliente"), QStringLiteral("Cliente")), linha, 2);
    grade->addWidget(EdtCnpjCpf, linha + 1, 0);
    grade->addWidget(SbPesqCliente, linha + 1, 1);
    grade->addWidget(EdtCliente, linha + 1, 2, 1, 3);
    AoSair(EdtCnpjCpf, tela, [this] { EdtCnpjCpfExit(); });
    AoClicar(SbPesqCliente, tela, [this] { SbPesqClienteClick(); });
    // EdtOrigem and SbPesqOrigem stay null from here on, which is why Origem() tests the pointer.
    if (campos.origem == OrigemRelatorio::Nenhuma)
        return;
    EdtOrigem = new QLineEdit(tela);
    EdtOrigem->setObjectName(QStringLiteral("EdtOrigem"));
    EdtOrigem->setMaxLength(3);
    EdtOrigem->setMaximumWidth(60);
    MaiusculasAoDigitar(EdtOrigem);
    SbPesqOrigem = CriaBotaoPesquisa(tela, QStringLiteral("SbPesqOrigem"), QStringLiteral("Pesquisa de Sigla Aérea"));
    grade->addWidget(CriaRotulo(tela, QStringLiteral("Lbl_Origem"), QStringLiteral("Origem"),
                                 campos.origem == OrigemRelatorio::Obrigatoria),
                      linha + 2, 0);
    grade->addWidget(EdtOrigem, linha + 3, 0);
    grade->addWidget(SbPesqOrigem, linha + 3, 1);
    AoSair(EdtOrigem, tela, [this] { EdtOrigemExit(); });
    AoClicar(SbPesqOrigem, tela, [this] { SbPesqOrigemClick(); });
}

QString TFiltroClienteRelatorio::Cnpj() const
{
    return EdtCnpjCpf->text().trimmed();
}

QString TFiltroClienteRelatorio::Raiz() const
{
    return RaizCnpj(Cnpj());
}

QString TFiltroClienteRelatorio::NomeCliente() const
{
    return EdtCliente->text().trimmed();
}

QString TFiltroClienteRelatorio::Origem() const
{
    return EdtOrigem ? EdtOrigem->text().trimmed() : QString();
}

// Tests nothing itself: the caller calls it after finding a field missing and can return its
// result directly.
bool TFiltroClienteRelatorio::RecusaIncompleto() const
{
    MensagemSistema(m_tela, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_OK | MB_ICONWARNING);
    EdtCnpjCpf->setFocus();
    return false;
}

void TFiltroClienteRelatorio::EdtCnpjCpfExit()
{
    const QString cnpj = Cnpj();
    if (cnpj.isEmpty()) {
        EdtCliente->clear();
        return;
    }
    korv::db::Dataset cliente(FDMDataBase->ADODatabase, QStringLiteral("select retorna, retnome from dbo.stored_fk_cliente(:c)"));
    cliente.setParamValues({cnpj});
    cliente.open();
    // No row and the answer "NÃO" both mean an unknown customer.
    if (!cliente.eof() && cliente.field(0).asString().trimmed() != QStringLiteral("NÃO")) {
        EdtCliente->setText(cliente.field(1).asString().trimmed());
        return;
    }
    MensagemSistema(m_tela, QStringLiteral("Cliente não Existe."), MB_OK | MB_ICONWARNING);
    EdtCnpjCpf->clear();
    EdtCliente->clear();
    EdtCnpjCpf->setFocus();
}

void TFiltroClienteRelatorio::SbPesqClienteClick()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    // An empty result leaves both fields as they were.
    if (cnpj.isEmpty())
        return;
    EdtCnpjCpf->setText(cnpj);
    // The name comes from a global that the search fills, so read it before another search runs.
    EdtCliente->setText(RetornoPesquisa2.trimmed());
}

void TFiltroClienteRelatorio::EdtOrigemExit()
{
    const QString sigla = Origem();
    // An empty origin passes without a query, even on screens where it is mandatory.
    if (sigla.isEmpty() || ChaveExiste(QStringLiteral("STORED_FK_SIGLAAEREA"), QStringLiteral("@SIGLA"), sigla))
        return;
    MensagemSistema(m_tela, QStringLiteral("Sigla Aérea não Existe."), MB_OK | MB_ICONWARNING);
    EdtOrigem->clear();
    EdtOrigem->setFocus();
}

void TFiltroClienteRelatorio::SbPesqOrigemClick()
{
    const QString sigla = AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")).trimmed();
    if (!sigla.isEmpty())
        EdtOrigem->setText(sigla);
}
