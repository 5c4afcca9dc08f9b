/*
 * Edits the outposts (P.A.B.) of clients, one row of cliente_pab at a time, found by ID_SEQ. The
 * address can be typed, copied from the chosen client or filled from a CEP, and the last two hand
 * city and state to the Local control in one call. CarregaCliente has to run before IncluirClick
 * for its head office to reach the new row. Leaving the BDU field looks for another row with the
 * same CNPJ and BDU and, if there is one, puts it on screen in place of the edit.
 */
#include "parties/UCadPAB.h"

#include <QAbstractButton>
#include <QHBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "forms/UEstadoCidade.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"

namespace {

const QString kCnpj = QStringLiteral("COD_CNPJ_CPF");
const QString kMatriz = QStringLiteral("COD_CNPJ_CPF_MATRIZ");

// A CNPJ edit with its client lookup button beside it.
QWidget* comBotao(QWidget* pai, QAbstractButton*& botao, const QString& nome)
{
    auto* linha = new QWidget(pai);
    auto* layout = new QHBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    // botao refers to the caller's own pointer, so SB_PesqMatriz and SB_PesqCliente are set while
    // the arguments of DeclaraCampos are built. Their clicks can be connected only after that
    // call.
    botao = CriaBotaoPesquisa(linha, nome, QStringLiteral("Pesquisa Cliente..."));
    layout->addWidget(botao);
    layout->addStretch(1);
    return linha;
}

}  // namespace

TFCadPAB::TFCadPAB(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadPAB"));
    setWindowTitle(QStringLiteral("Cadastro de P.A.B."));
    Qry->setSql(QStringLiteral("select * from dbo.cliente_pab where id_seq = :id_seq"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CLIENTE_PAB"));
    // Created before the field rows because it is the ready-made widget of COD_CIDADE. It works on
    // the same Qry as the rest of the screen.
    Local = new TEstadoCidade(Painel, *Qry, {.campoCidade = QStringLiteral("COD_CIDADE"), .cidadesDoEstado = true});
    DeclaraCampos({
        {{.campo = kMatriz, .rotulo = "[ CNPJ / CPF ] Matriz", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Matriz",
          .largura = 16},
         {.campo = "BOTAO_MATRIZ", .rotulo = "", .pronto = comBotao(Painel, SB_PesqMatriz, "SB_PesqMatriz")},
         {.campo = "ID_SEQ", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_IdSeq", .largura = 8}},
        {{.campo = kCnpj, .rotulo = "[ CNPJ / CPF ]", .tipo = TipoCampo::Leitura, .obrigatorio = true,
          .nome = "DbEdt_CnpjCpf", .largura = 16},
         {.campo = "BOTAO_CLIENTE", .rotulo = "", .pronto = comBotao(Painel, SB_PesqCliente, "SB_PesqCliente")},
         {.campo = "UN_BDU", .rotulo = "BDU Unidade", .nome = "DbEdt_Bdu", .largura = 15},
         {.campo = "CD_SITE", .rotulo = "Site", .nome = "DbEdt_Site", .largura = 15}},
        {{.campo = "CEP", .rotulo = "CEP", .nome = "DbEdt_Cep", .largura = 9},
         {.campo = "ENDERECO_LOG", .rotulo = "Logr.", .largura = 10},
         {.campo = "ENDERECO", .rotulo = "Endereço", .colunas = 2},
         {.campo = "ENDERECO_NR", .rotulo = "Número", .largura = 6}},
        {{.campo = "ENDERECO_COMPL", .rotulo = "Complemento", .largura = 20},
         {.campo = "BAIRRO", .rotulo = "Bairro", .largura = 20},
         {.campo = "COD_CIDADE", .rotulo = "Estado / Cidade", .colunas = 2, .pronto = Local}},
        {{.campo = "FONE1", .rotulo = "Telefone", .largura = 20},
         {.campo = "CONTATO1", .rotulo = "Contato", .largura = 25},
         {.campo = "EMAIL", .rotulo = "E-Mail", .tipo = TipoCampo::Misto, .colunas = 2}},
        {{.campo = "USUA_INCLUSAO", .rotulo = "Resp.Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "DT_INCLUSAO", .rotulo = "Dt.Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Resp.Alteração", .tipo = TipoCampo::Leitura},
         {.campo = "DATA_ALTERACAO", .rotulo = "Dt.Alteração", .tipo = TipoCampo::Leitura}},
    });
    // State and city cannot be typed; they change through the search buttons of Local or through
    // Preenche, so that the names shown go with a city code.
    Local->Edt_Estado->setReadOnly(true);
    Local->Edt_Cidade->setReadOnly(true);
    AoClicar(SB_PesqCliente, this, [this] { SB_PesqClienteClick(); });
    AoClicar(SB_PesqMatriz, this, [this] { SB_PesqMatrizClick(); });
    AoSair(Edit(QStringLiteral("CEP")), this, [this] { DbEdt_CepExit(); });
    AoSair(Edit(QStringLiteral("UN_BDU")), this, [this] { DbEdt_BduExit(); });
    // textEdited is sent for the user's typing but not for setText, so the correction does not
    // call itself. setText moves the cursor to the end, hence the saved position: typing B after
    // the a of "ac" gives "aBc" with the cursor at 2, setText would leave it at 3, and it is put
    // back to 2.
    connect(Edit(QStringLiteral("EMAIL")), &QLineEdit::textEdited, this, [this](const QString& texto) {
        auto* edit = Edit(QStringLiteral("EMAIL"));
        if (texto != texto.toLower()) {
            const int cursor = edit->cursorPosition();
            edit->setText(texto.toLower());
            edit->setCursorPosition(cursor);
        }
    });
    SetVar({.nivel2 = "Cadastro", .nivel3 = "Cliente X P.A.B.", .paramRetorno1 = "@RET_ID_SEQ"});
    FormCreate();
}

// Only remembers the head office for later. It stays in force for each new row until the next
// call, and a blank value turns it off.
void TFCadPAB::CarregaCliente(const QString& cnpj) { m_matriz = cnpj.trimmed(); }

void TFCadPAB::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // The lookup buttons follow the state of the query, not habilitado, because their results are
    // written straight into the current row.
    const bool editando = EmEdicao(*Qry);
    for (QAbstractButton* botao : {SB_PesqCliente, SB_PesqMatriz, Local->SB_PesqEstado, Local->SB_PesqCidade})
        botao->setEnabled(editando);
}

void TFCadPAB::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The head office is filled in only if the base call has really left a row open for editing.
    if (EmEdicao(*Qry) && !m_matriz.isEmpty())
        Qry->fieldByName(kMatriz).setValue(m_matriz);
}

void TFCadPAB::PesquisarClick()
{
    AbrePesquisa(QStringLiteral("TFPesqSimplesPAB"));
    const QString idSeq = RetornoPesquisa2.trimmed();
    // The search has to leave both results filled, and the second is the ID_SEQ that opens the
    // row. Otherwise the query is closed, so an outpost shown before the search does not stay on
    // screen. Botoes runs in both cases to match the buttons to the new state.
    if (!RetornoPesquisa1.trimmed().isEmpty() && !idSeq.isEmpty())
        Editor().abrePorChaves({idSeq});
    else
        Qry->close();
    Botoes();
}

void TFCadPAB::SB_PesqClienteClick()
{
    if (!EmEdicao(*Qry))
        return;
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    GravaRetorno(*Qry, kCnpj, cnpj);
    // Without a chosen client the address and contact already in the row are kept.
    if (!cnpj.isEmpty())
        copiaDadosCliente(cnpj);
}

void TFCadPAB::SB_PesqMatrizClick()
{
    if (!EmEdicao(*Qry))
        return;
    // Only the code of the head office is taken; the address stays that of the outpost's own
    // client.
    GravaRetorno(*Qry, kMatriz, AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed());
}

// The outpost starts from the address and contact its client is registered with.
void TFCadPAB::copiaDadosCliente(const QString& cnpj)
{
    // The inner join gives no row for a client whose city code is not in cidade; then nothing at
    // all is copied, not even the street or the contact.
    korv::db::Dataset cliente(
        Qry->connection(),
        QStringLiteral("select c.cep, c.endereco_log, c.endereco, c.endereco_nr, c.endereco_compl, c.bairro, "
                       "c.cod_cidade, d.descricao, d.sig_estado, c.contato1, c.fone1, c.email "
                       "from dbo.cliente c inner join dbo.cidade d on c.cod_cidade = d.codigo "
                       "where c.codigo_cnpj_cpf = :cnpj"));
    cliente.setParamValues({cnpj});
    cliente.open();
    if (cliente.isEmpty())
        return;
    // One list serves both sides because the columns have the same names in the two tables. What
    // was typed before is overwritten, with nulls too. The city is left out here, since its code,
    // name and state go together through Local.
    for (const char* campo : {"CEP", "ENDERECO_LOG", "ENDERECO", "ENDERECO_NR", "ENDERECO_COMPL", "BAIRRO",
                              "CONTATO1", "FONE1", "EMAIL"})
        Qry->fieldByName(QLatin1String(campo)).setValue(cliente.fieldByName(QLatin1String(campo)).value());
    Local->Preenche(cliente.fieldByName(QStringLiteral("COD_CIDADE")).asInteger(),
                    cliente.fieldByName(QStringLiteral("DESCRICAO")).asString(),
                    cliente.fieldByName(QStringLiteral("SIG_ESTADO")).asString());
}

void TFCadPAB::DbEdt_CepExit()
{
    // A blank CEP, or leaving the field while the row is only being viewed, does not touch the
    // address.
    const QString cep = CampoAtual(*Qry, QStringLiteral("CEP")).trimmed();
    if (cep.isEmpty() || !EmEdicao(*Qry))
        return;
    EnderecoCEP endereco;
    BuscaCEP(cep, endereco);
    // The texts are cut to 10, 40 and 20 characters, so a street of 45 characters keeps its first
    // 40. Number and complement are not changed.
    Qry->fieldByName(QStringLiteral("ENDERECO_LOG")).setAsString(endereco.logAbrev.left(10));
    Qry->fieldByName(QStringLiteral("ENDERECO")).setAsString(endereco.endereco.left(40));
    Qry->fieldByName(QStringLiteral("BAIRRO")).setAsString(endereco.bairro.left(20));
    Local->Preenche(endereco.codCidade, endereco.cidade, endereco.uf);
}

// A BDU the outpost's CNPJ already has opens that outpost in place of the new row.
void TFCadPAB::DbEdt_BduExit()
{
    if (!EmEdicao(*Qry))
        return;
    const QString cnpj = CampoAtual(*Qry, kCnpj).trimmed();
    const QString bdu = CampoAtual(*Qry, QStringLiteral("UN_BDU")).trimmed();
    // The pair of CNPJ and BDU is what must be unique, so there is nothing to check until both are
    // filled.
    if (cnpj.isEmpty() || bdu.isEmpty())
        return;
    const korv::db::Variant existente = Qry->connection()->queryValue(
        QStringLiteral("select id_seq from dbo.cliente_pab where cod_cnpj_cpf = :cpf and un_bdu = :bdu"), {cnpj, bdu});
    if (korv::db::isNullValue(existente))
        return;
    const QString idSeq = korv::db::valueToString(existente);
    // The query also finds the row being edited. If outpost 57 is changed and its BDU left as it
    // was, existente is 57 as well, and without this test it would be reported as a duplicate of
    // itself.
    if (idSeq == CampoAtual(*Qry, QStringLiteral("ID_SEQ")).trimmed())
        return;
    MensagemSistema(this, QStringLiteral("P.A.B. já Cadastrado!"), MB_ICONINFORMATION);
    // The edit is cancelled before the other outpost is opened, because both use the same Qry.
    // Whatever was typed in the abandoned row is lost.
    TFCadModel::CancelarClick();
    Editor().abrePorChaves({idSeq});
    Botoes();
}
