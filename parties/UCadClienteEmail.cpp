/*
 * Keeps the e-mail addresses of one client, one row per address, with a yes/no choice for each
 * use. The table kUsos drives both ends of this: the constructor builds a radio group from each
 * entry, and IncluirClick writes each entry's start value into a new row. CarregaCliente stores
 * the client in m_cliente, which new rows and the reload after a cancel depend on, so it has to
 * run before a row is included. GravarClick normalises the address before the base saves it and
 * then finds the row again by that same text.
 */
#include "parties/UCadClienteEmail.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

namespace {

const QString kCnpjEmail = QStringLiteral("CODIGO_CNPJ_CPF");
const QString kEnderecoEmail = QStringLiteral("EMAIL");

// Describes one yes/no column. The name in campo must be a column of the constructor's select,
// because the radio group is bound to it and IncluirClick looks it up by that name.
struct Uso {
    const char* campo;
    const char* titulo;
    const char* dica;
    bool novo;  // the value of a new address
};

// The uses of an address, in the order they are shown.
const Uso kUsos[] = {
    {"SAC", "SAC", "Exibe e-mail no Registro de Ocorrências", true},
    {"COTACAO", "Cotação", "Exibe e-mail no Cadastro de Cotações", true},
    {"NOTIFICA_ENTREGA", "Entrega", "Notifica por e-mail as entregas", false},
    {"NOTIFICA_OCORRENCIA", "Ocorrência", "Notifica por e-mail ocorrências", false},
    {"NOTIFICA_COLETA", "Coleta", "Notifica por e-mail coletas", false},
    {"NOTIFICA_EMERGENCIA", "ND Expressa", "Notifica por e-mail ND's de serviço Expresso", false},
    {"NOTIFICA_RELACAO_DE_CARGAS", "E-mail Cargas", "Notifica por e-mail Relação de Cargas", false},
    {"NOTIFICA_ENTREGA_FORA_DO_PRAZO", "Fora do Prazo", "", false},
};

}  // namespace

TFCadClienteEmail::TFCadClienteEmail(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadClienteEmail"));
    setWindowTitle(QStringLiteral("E-Mails do Cliente"));
    Qry->setSql(QStringLiteral(
        "select e.codigo_cnpj_cpf, e.id_seq, e.email, e.sac, e.cotacao, e.notifica_entrega, e.notifica_ocorrencia, "
        "e.notifica_coleta, e.notifica_emergencia, e.notifica_relacao_de_cargas, e.notifica_entrega_fora_do_prazo, "
        "e.notifica_relacao_de_cargas_trecho, e.informativo_coleta "
        "from dbo.cliente_email e where e.codigo_cnpj_cpf = :codigo_cnpj_cpf order by e.id_seq"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CLIENTE_EMAIL"));
    auto* campos = new QWidget(Painel);
    LinhaCampos usos;
    // The groups are made here and handed over ready-made, so a further entry in kUsos brings its
    // control and its start value without another change to this loop.
    for (const Uso& uso : kUsos)
        usos.push_back({.campo = QLatin1String(uso.campo), .rotulo = QString::fromUtf8(uso.titulo),
                        .pronto = simNao(campos, QLatin1String(uso.campo), QString::fromUtf8(uso.titulo),
                                         QString::fromUtf8(uso.dica))});
    ChkNaoEnviarRO = new QCheckBox(QStringLiteral("Não Enviar RO"), campos);
    ChkNaoEnviarRO->setObjectName(QStringLiteral("ChkNaoEnviarRO"));
    // The flag belongs to the client record; this list shows it only.
    ChkNaoEnviarRO->setEnabled(false);
    DeclaraCampos({{{.campo = kEnderecoEmail, .rotulo = "E-Mail", .tipo = TipoCampo::Misto, .obrigatorio = true,
                     .nome = "DbEdt_Email", .colunas = 4},
                    {.campo = "NAO_ENVIAR_RO", .rotulo = "", .pronto = ChkNaoEnviarRO}},
                   usos,
                   {{.campo = "NOTIFICA_RELACAO_DE_CARGAS_TRECHO",
                     .rotulo = "E-mail Relação de Cargas - Copiar no lugar do agente para o trecho",
                     .tipo = TipoCampo::Leitura, .nome = "DbEdt_Trecho", .largura = 4, .colunas = 4,
                     .pesquisa = "TFPesqSimplesSiglaAerea"}}},
                  campos);
    Grade = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds, {{"CODIGO_CNPJ_CPF", "CNPJ / CPF"}, {"EMAIL", "E-Mail"}});
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(campos);
    layout->addWidget(Grade, 1);
    connect(Qry, &korv::db::Dataset::scrolled, this, [this] { Botoes(); });
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Clientes",
            .nivel4 = "Cadastro de E-mails",
            .paramRetorno1 = "@RET_COD_CNPJ_CPF"});
    FormCreate();
    EscondeBotaoDaBarra(Pesquisar);
}

QWidget* TFCadClienteEmail::simNao(QWidget* pai, const QString& campo, const QString& titulo, const QString& dica)
{
    auto* grupo = new korv::ui::DBRadioGroup(QString(), pai);
    grupo->setObjectName(QStringLiteral("RG_") + campo);
    grupo->setAccessibleName(titulo);
    grupo->setToolTip(dica);
    // Captions and stored values pair by position: the first choice, Não, stands for False and the
    // second, Sim, for True. Reordering one list alone would invert what is saved.
    grupo->setItems({QStringLiteral("Não"), QStringLiteral("Sim")}, {QStringLiteral("False"), QStringLiteral("True")});
    grupo->bind(ds, campo);
    return grupo;
}

void TFCadClienteEmail::CarregaCliente(const QString& cnpj)
{
    m_cliente = cnpj.trimmed();
    // An empty client opens the list on no keys, so the addresses of the client before do not stay
    // on screen.
    Editor().abrePorChaves(m_cliente.isEmpty() ? QStringList{} : QStringList{m_cliente});
    mostraNaoEnviarRO();
    Botoes();
}

void TFCadClienteEmail::mostraNaoEnviarRO()
{
    // Two kinds of absence end up unticked: a null column becomes 0 through coalesce, and a client
    // without a record gives a null result, which is tested below. A stored 1 is read as text,
    // converted to 1 and ticks the box.
    const korv::db::Variant naoEnvia =
        m_cliente.isEmpty() ? korv::db::Variant()
                            : Qry->connection()->queryValue(
                                  QStringLiteral("select coalesce(tp_nao_envia_ocorrencia, 0) from dbo.cliente "
                                                 "where codigo_cnpj_cpf = :cnpj"),
                                  {m_cliente});
    ChkNaoEnviarRO->setChecked(!korv::db::isNullValue(naoEnvia) && korv::db::valueToString(naoEnvia).toInt() != 0);
}

void TFCadClienteEmail::IncluirClick()
{
    TFCadModel::IncluirClick();
    if (!EmEdicao(*Qry))
        return;
    // The client key has no control among the declared fields, so it is filled here; without it
    // the address would belong to no client.
    Qry->fieldByName(kCnpjEmail).setValue(m_cliente);
    // A new address starts with SAC and COTACAO on and the six notices off.
    for (const Uso& uso : kUsos)
        Qry->fieldByName(QLatin1String(uso.campo)).setValue(korv::db::Variant(uso.novo));
}

void TFCadClienteEmail::GravarClick()
{
    // Spaces around the address and capitals are removed, so " ABC " is saved as "abc"; text made
    // up of spaces alone counts as empty.
    const QString email = Qry->fieldByName(kEnderecoEmail).asString().trimmed().toLower();
    if (email.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONWARNING);
        // Leaves by exception so that the caller does not carry on as if the row had been saved;
        // the user has already seen the message.
        throw korv::db::Abort();
    }
    // Written back before the base saves, so that the stored text and the text searched for below
    // are the same.
    Qry->fieldByName(kEnderecoEmail).setAsString(email);
    TFCadModel::GravarClick();
    // The list is read again after a save: the address saved stays the one shown.
    Qry->locate(kEnderecoEmail, korv::db::Variant(email));
}

void TFCadClienteEmail::CancelarClick()
{
    TFCadModel::CancelarClick();
    CarregaCliente(m_cliente);
}
