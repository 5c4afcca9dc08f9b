/*
 * Fills one page of the client screen from two linked lists: the documents required of the current
 * client row, and the senders belonging to the requirement under the cursor. The client screen's
 * dataset supplies the key and the edit state; nothing is loaded until the page is visible, then
 * the combos come first, the requirements next and their senders last. Additions and removals in
 * both lists run a database procedure at once and read the list again, while the receipt and
 * miscellaneous settings are fields declared on the client screen and travel with its row. Lista
 * hands the requirements back as JSON.
 */
#include "parties/UCadClienteComprovantes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "parties/UCadCliente.h"
#include "parties/UControlesLista.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FormRegistry.h"

namespace {

// The number a combo item carries after its " - ".
int numeroDoItem(const QComboBox* combo)
{
    return combo->currentData().toInt();
}

}  // namespace

// The client screen must already have its dataset when this runs, because both list datasets are
// built on that dataset's connection and the receipt and miscellaneous groups declare their fields
// on the screen.
TComprovantesCliente::TComprovantesCliente(TFCadCliente& tela, QWidget* parent) : QWidget(parent), m_tela(tela)
{
    setObjectName(QStringLiteral("tsDocumentosExigidos"));
    auto* colunas = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(montaDocumentos(), 3);
    esquerda->addWidget(montaRemetentes(), 2);
    auto* direita = new QVBoxLayout;
    direita->addWidget(montaComprovante());
    direita->addWidget(montaDiversos());
    direita->addStretch(1);
    colunas->addLayout(esquerda, 3);
    colunas->addLayout(direita, 2);
}

// ---- Layout ---------------------------------------------------------------------------------

QWidget* TComprovantesCliente::montaDocumentos()
{
    // Builds the requirements group: three combos and two boxes are the input for Incluir, while
    // Excluir works on the grid's current row. The grid is the master of the senders list.
    auto* grupo = new QGroupBox(QStringLiteral("Documentos Exigidos Pelo Cliente"), this);
    grupo->setObjectName(QStringLiteral("GB_DocumentosExigidos"));
    cbDocumento = new QComboBox(grupo);
    cbDocumento->setObjectName(QStringLiteral("cbDocumento"));
    cbServico = new QComboBox(grupo);
    cbServico->setObjectName(QStringLiteral("cbServico"));
    cbRegra = new QComboBox(grupo);
    cbRegra->setObjectName(QStringLiteral("cbRegra"));
    ck_ND = MarcaLista(grupo, QStringLiteral("ck_NDComprovante"), QStringLiteral("ND"));
    ck_Coleta = MarcaLista(grupo, QStringLiteral("ck_ColetaComprovante"), QStringLiteral("Coleta"));
    Bit_IncluiDocumento = BotaoLista(grupo, QStringLiteral("Bit_IncluiDocumento"), QStringLiteral("Incluir"));
    Bit_ExcluiDocumento = BotaoLista(grupo, QStringLiteral("Bit_ExcluiDocumento"), QStringLiteral("Excluir"));
    qryCliComprov = new korv::db::Dataset(
        m_tela.Qry->connection(),
        QStringLiteral("select c.codigo_cnpj_cpf, c.id_docto, c.id_servico, c.id_regra, c.tp_nd, c.tp_coleta,"
                       "       d.sigla_docto, d.desc_docto,"
                       "       case when c.id_servico = 0 then 'TODOS' else s.ds_servico end as ds_servico,"
                       "       r.ds_cliente_comprovante_regra"
                       "  from dbo.cliente_comprovantes c"
                       "  join dbo.docto_diversos d on d.id_docto = c.id_docto"
                       "  left join dbo.servico s on s.id_servico = c.id_servico"
                       "  left join dbo.cliente_comprovantes_regra r on r.id_cliente_comprovante_regra = c.id_regra"
                       " where c.codigo_cnpj_cpf = :cnpj order by d.desc_docto, c.id_servico"),
        this);
    qryCliComprov->setObjectName(QStringLiteral("qryCliComprov"));
    // Rows here are changed only through the record procedure followed by a new read, so the
    // dataset itself is not meant to be edited or posted.
    qryCliComprov->setReadOnly(true);
    Grade_Comprovantes = CriaGradeLista(grupo, QStringLiteral("Grade_Comprovantes"), qryCliComprov,
                                        {{.fieldName = "DESC_DOCTO", .title = "Descrição do documento"},
                                         {.fieldName = "DS_SERVICO", .title = "Serviço"},
                                         {.fieldName = "DS_CLIENTE_COMPROVANTE_REGRA", .title = "Regra"},
                                         {.fieldName = "TP_ND", .title = "ND"},
                                         {.fieldName = "TP_COLETA", .title = "Coleta"}});
    auto* layout = new QGridLayout(grupo);
    layout->addWidget(new QLabel(QStringLiteral("Documento"), grupo), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Serviço"), grupo), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Regra"), grupo), 0, 2);
    layout->addWidget(cbDocumento, 1, 0);
    layout->addWidget(cbServico, 1, 1);
    layout->addWidget(cbRegra, 1, 2);
    auto* linha = new QHBoxLayout;
    linha->addWidget(ck_ND);
    linha->addWidget(ck_Coleta);
    linha->addStretch(1);
    linha->addWidget(Bit_IncluiDocumento);
    linha->addWidget(Bit_ExcluiDocumento);
    layout->addLayout(linha, 2, 0, 1, 3);
    layout->addWidget(Grade_Comprovantes, 3, 0, 1, 3);
    AoClicar(Bit_IncluiDocumento, &m_tela, [this] { incluiDocumento(); });
    AoClicar(Bit_ExcluiDocumento, &m_tela, [this] { excluiDocumento(); });
    // The senders depend on the current requirement, so moving to another row has to read them
    // again; otherwise the lower grid would still show the previous requirement's senders, and a
    // sender would be recorded under a different document than the one they suggest.
    connect(qryCliComprov, &korv::db::Dataset::scrolled, this,
            [this] { ExecutaAcao(&m_tela, [this] { abreRemetentes(); }); });
    return grupo;
}

QWidget* TComprovantesCliente::montaRemetentes()
{
    // Builds the senders group, the detail of the requirements grid. Its query takes client,
    // document and service but not the rule, so requirements that differ only in their rule would
    // show the same senders.
    auto* grupo = new QGroupBox(QStringLiteral("Remetentes"), this);
    grupo->setObjectName(QStringLiteral("GB_Remetentes"));
    Edt_CnpjRemetente = new QLineEdit(grupo);
    Edt_CnpjRemetente->setObjectName(QStringLiteral("Edt_CnpjRemetente"));
    // 14 characters hold a full CNPJ without punctuation; a CPF needs 11.
    Edt_CnpjRemetente->setMaxLength(14);
    SB_PesqRemetente = CriaBotaoPesquisa(grupo, QStringLiteral("SB_PesqRemetente"), QStringLiteral("Pesquisa de Cliente"));
    ck_ExigeFatorCubagem = MarcaLista(grupo, QStringLiteral("ck_ExigeFatorCubagem"), QStringLiteral("Exige Fator Cubagem"));
    Bit_IncluiRemetente = BotaoLista(grupo, QStringLiteral("Bit_IncluiRemetente"), QStringLiteral("Incluir"));
    Bit_ExcluiRemetente = BotaoLista(grupo, QStringLiteral("Bit_ExcluiRemetente"), QStringLiteral("Excluir"));
    qryCliComprovRemetente = new korv::db::Dataset(
        m_tela.Qry->connection(),
        QStringLiteral("select r.codigo_cnpj_cpf, r.id_docto, r.id_servico, r.codigo_cnpj_cpf_remetente,"
                       "       r.exige_fator_cubagem, c.nome"
                       "  from dbo.cliente_comprovantes_remetente r"
                       "  join dbo.cliente c on c.codigo_cnpj_cpf = r.codigo_cnpj_cpf_remetente"
                       " where r.codigo_cnpj_cpf = :cnpj and r.id_docto = :docto and r.id_servico = :servico"
                       " order by c.nome"),
        this);
    qryCliComprovRemetente->setObjectName(QStringLiteral("qryCliComprovRemetente"));
    qryCliComprovRemetente->setReadOnly(true);
    Grade_Remetentes = CriaGradeLista(grupo, QStringLiteral("Grade_Remetentes"), qryCliComprovRemetente,
                                      {{.fieldName = "CODIGO_CNPJ_CPF_REMETENTE", .title = "CNPJ do Remetente"},
                                       {.fieldName = "NOME", .title = "Remetente"}});
    auto* layout = new QGridLayout(grupo);
    layout->addWidget(new QLabel(QStringLiteral("CNPJ / CPF"), grupo), 0, 0);
    layout->addWidget(Edt_CnpjRemetente, 1, 0);
    layout->addWidget(SB_PesqRemetente, 1, 1);
    layout->addWidget(ck_ExigeFatorCubagem, 1, 2);
    layout->addWidget(Bit_IncluiRemetente, 1, 3);
    layout->addWidget(Bit_ExcluiRemetente, 1, 4);
    layout->addWidget(Grade_Remetentes, 2, 0, 1, 5);
    AoClicar(SB_PesqRemetente, &m_tela, [this] { pesquisaRemetente(); });
    // Incluir sends the typed number, trimmed, and leaves it to the procedure to answer with a
    // message; an empty box is sent as well.
    AoClicar(Bit_IncluiRemetente, &m_tela,
             [this] { gravaRemetente(QStringLiteral("I"), Edt_CnpjRemetente->text().trimmed()); });
    // Excluir ignores the typed number and removes the sender under the grid's cursor. With the
    // list closed or empty there is no such row, and the click does nothing.
    AoClicar(Bit_ExcluiRemetente, &m_tela, [this] {
        if (qryCliComprovRemetente->isActive() && !qryCliComprovRemetente->isEmpty())
            gravaRemetente(QStringLiteral("E"),
                           CampoAtual(*qryCliComprovRemetente, QStringLiteral("CODIGO_CNPJ_CPF_REMETENTE")));
    });
    // The cubage box follows the sender under the cursor, so it has to be set again when the row
    // changes.
    connect(qryCliComprovRemetente, &korv::db::Dataset::scrolled, this, [this] { mostraFatorCubagem(); });
    return grupo;
}

// The delivery receipt: both boxes are fields of the client row ("S"/"N").
QWidget* TComprovantesCliente::montaComprovante()
{
    // Builds the receipt group. The button is created before the fields are declared because it is
    // passed in as the ready-made control of the entry "EXCECOES", which lets the screen lay it
    // out beside the two boxes.
    auto* grupo = new QGroupBox(QStringLiteral("Comprovante de Entrega"), this);
    grupo->setObjectName(QStringLiteral("GB_ComprovanteEntrega"));
    Bit_Excecoes = BotaoLista(grupo, QStringLiteral("Bit_Excecoes"), QStringLiteral("Exceções"));
    m_tela.DeclaraCampos(
        {{{.campo = "COMPROV_ENTREGA", .rotulo = "Exige Comprovante de Entrega", .tipo = TipoCampo::Marca,
           .nome = "ck_ComprovEntrega", .marcado = "S", .desmarcado = "N"},
          {.campo = "COMPROV_ENTREGA_CRITERIO_INVER", .rotulo = "Aplicar Critério Inverso", .tipo = TipoCampo::Marca,
           .nome = "ck_CriterioInversoComprovante", .marcado = "S", .desmarcado = "N"},
          {.campo = "EXCECOES", .rotulo = "", .pronto = Bit_Excecoes}}},
        grupo);
    // This must come after DeclaraCampos: exigeComprovante looks the box up on the screen by its
    // field name, and that box exists only once the field has been declared. Ticking or clearing
    // it updates the button straight away.
    connect(exigeComprovante(), &QCheckBox::toggled, this, [this] { habilitaExcecoes(); });
    AoClicar(Bit_Excecoes, &m_tela, [this] { excecoes(); });
    return grupo;
}

QWidget* TComprovantesCliente::montaDiversos()
{
    // These settings are ordinary fields of the client screen, so this page keeps no copy of them
    // and needs no code to load or save them. Only ESPECIFICA_CLIENTE gets extra treatment, in
    // Habilita, where it also depends on a user right.
    auto* grupo = new QGroupBox(QStringLiteral("Documentos Diversos"), this);
    grupo->setObjectName(QStringLiteral("GB_DocumentosDiversos"));
    m_tela.DeclaraCampos(
        {{{.campo = "ESPECIFICA_CLIENTE", .rotulo = "Especificação do Cliente", .nome = "DbEdt_EspecificaCliente"}},
         {{.campo = "TP_EXIGE_DOCTO_DIVERSOS", .rotulo = "Exige documentos diversos", .tipo = TipoCampo::Marca,
           .nome = "DbChk_ExigeDoctoDiversos"}},
         {{.campo = "TP_FALTA_COMPROVANTE_PENDENCIA_COMISSAO",
           .rotulo = "Pendênciar comissão de agente na falta de comprovante", .tipo = TipoCampo::Marca,
           .nome = "DbChk_FaltaComprovantePendenciaComissao"}},
         {{.campo = "TP_EXIGE_CONFERE_DH_RECEBEDOR", .rotulo = "Exigir Recebedor no Malote", .tipo = TipoCampo::Marca,
           .nome = "DbChk_ExigeConfereDhRecebedor"}}},
        grupo);
    return grupo;
}

// ---- State ----------------------------------------------------------------------------------

QString TComprovantesCliente::chave() const
{
    // Read from the client row at each call and never cached, so it follows the screen to another
    // client or to a number just typed. The trim makes a blank key count as empty in the tests
    // that rely on it.
    return CampoAtual(*m_tela.Qry, QStringLiteral("CODIGO_CNPJ_CPF")).trimmed();
}

bool TComprovantesCliente::editando() const
{
    return EmEdicao(*m_tela.Qry);
}

void TComprovantesCliente::LeDireito()
{
    // The answer is kept in a member and only takes effect at the next Habilita, so the right has
    // to be read before the controls are switched.
    m_direitoEspecifica = VerificaAcessoMenu(QStringLiteral("Operacional"), QStringLiteral("Cadastro"),
                                             QStringLiteral("Cliente"), QStringLiteral("Especifica Cliente"));
}

void TComprovantesCliente::Mostra()
{
    // The flag is raised before the visibility test, so a hidden page remembers that its lists are
    // out of date and showEvent loads them later. Stepping through clients with another page in
    // front therefore costs no queries here.
    m_pendente = true;
    if (isVisible())
        carrega();
}

void TComprovantesCliente::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // A page that is shown again without a change of client skips the load, which keeps the lists
    // and their current rows as the user left them.
    if (m_pendente)
        ExecutaAcao(&m_tela, [this] { carrega(); });
}

void TComprovantesCliente::carrega()
{
    // The combos are filled before Habilita runs because the document combo is enabled only when
    // it has items. Habilita is called here as well since a load at showing time may come long
    // after the screen last switched its controls.
    m_pendente = false;
    carregaCombos();
    abreDocumentos();
    Habilita(editando());
}

// Documents and rules once; the services of the client's CNPJ root whenever the root changes.
void TComprovantesCliente::carregaCombos()
{
    // The flag is set only after both loops have finished, so documents and rules are read once
    // for the life of the page. Each item keeps its id as data, which is what numeroDoItem
    // returns.
    if (!m_combos) {
        for (auto documentos = ExecutaSql(QStringLiteral("select id_docto, sigla_docto, desc_docto "
                                                         "from dbo.docto_diversos order by sigla_docto"));
             !documentos->eof(); documentos->next())
            cbDocumento->addItem(documentos->fieldByName(QStringLiteral("SIGLA_DOCTO")).asString().trimmed() +
                                     QStringLiteral(" - ") +
                                     documentos->fieldByName(QStringLiteral("DESC_DOCTO")).asString().trimmed(),
                                 documentos->fieldByName(QStringLiteral("ID_DOCTO")).asInteger());
        for (auto regras = ExecutaSql(QStringLiteral("select id_cliente_comprovante_regra, ds_cliente_comprovante_regra "
                                                     "from dbo.cliente_comprovantes_regra "
                                                     "order by id_cliente_comprovante_regra"));
             !regras->eof(); regras->next())
            cbRegra->addItem(regras->fieldByName(QStringLiteral("DS_CLIENTE_COMPROVANTE_REGRA")).asString() +
                                 QStringLiteral(" - ") +
                                 regras->fieldByName(QStringLiteral("ID_CLIENTE_COMPROVANTE_REGRA")).asString(),
                             regras->fieldByName(QStringLiteral("ID_CLIENTE_COMPROVANTE_REGRA")).asInteger());
        m_combos = true;
    }
    const QString raiz = chave().left(8);
    if (cbServico->count() > 0 && raiz == m_servicosDe)
        return;
    m_servicosDe = raiz;
    cbServico->clear();
    cbServico->addItem(QStringLiteral("Todos - 0"), 0);
    if (!raiz.isEmpty())
        for (auto servicos = ExecutaSql(QStringLiteral("select ds_servico, id_servico from dbo.servico "
                                                       "where left(cd_cnpj_cpf, 8) = :raiz order by ds_servico"),
                                        {raiz});
             !servicos->eof(); servicos->next())
            cbServico->addItem(servicos->fieldByName(QStringLiteral("DS_SERVICO")).asString().trimmed() +
                                   QStringLiteral(" - ") + servicos->fieldByName(QStringLiteral("ID_SERVICO")).asString(),
                               servicos->fieldByName(QStringLiteral("ID_SERVICO")).asInteger());
    // Reached only when the services were rebuilt. With an unchanged root the early return above
    // leaves the user's chosen service and rule in place.
    cbServico->setCurrentIndex(0);
    cbRegra->setCurrentIndex(0);
}

// The list of a client shown (a new one has none until it is saved).
void TComprovantesCliente::abreDocumentos()
{
    // Closing first means the list stays closed, not merely empty, for a blank key or a client
    // being included, even if its number is already typed. Lista depends on that difference.
    qryCliComprov->close();
    if (!chave().isEmpty() && m_tela.Acao() != QLatin1String("I")) {
        qryCliComprov->setParamValues({chave()});
        qryCliComprov->open();
    }
    // Called explicitly because a closed or empty list has no row to move to, and the previous
    // client's senders must still disappear.
    abreRemetentes();
}

void TComprovantesCliente::abreRemetentes()
{
    // The dataset is closed before the test, so without a current requirement the senders grid
    // ends up with no rows. The three values are given in the order of the query's parameters:
    // client, document, service.
    qryCliComprovRemetente->close();
    if (qryCliComprov->isActive() && !qryCliComprov->isEmpty()) {
        qryCliComprovRemetente->setParamValues(
            {chave(), qryCliComprov->fieldByName(QStringLiteral("ID_DOCTO")).asInteger(),
             qryCliComprov->fieldByName(QStringLiteral("ID_SERVICO")).asInteger()});
        qryCliComprovRemetente->open();
    }
    mostraFatorCubagem();
}

void TComprovantesCliente::mostraFatorCubagem()
{
    // The box has two uses: it shows the flag of the current sender and it is the value sent by
    // the next Incluir or Excluir. Without a current sender it is cleared.
    ck_ExigeFatorCubagem->setChecked(qryCliComprovRemetente->isActive() && !qryCliComprovRemetente->isEmpty() &&
                                     qryCliComprovRemetente->fieldByName(QStringLiteral("EXIGE_FATOR_CUBAGEM"))
                                         .asBoolean());
}

void TComprovantesCliente::Habilita(bool habilitado)
{
    // The caller's wish counts only while the client row is being edited, so a call with true on a
    // row merely being viewed still leaves the inputs disabled.
    const bool emEdicao = habilitado && editando();
    cbDocumento->setEnabled(emEdicao && cbDocumento->count() > 0);
    for (QWidget* controle : std::initializer_list<QWidget*>{
             cbServico, cbRegra, ck_ND, ck_Coleta, Bit_IncluiDocumento, Bit_ExcluiDocumento, Edt_CnpjRemetente,
             SB_PesqRemetente, ck_ExigeFatorCubagem, Bit_IncluiRemetente, Bit_ExcluiRemetente})
        controle->setEnabled(emEdicao);
    // The grids stay enabled outside editing so that the user can still browse the requirements
    // and see the senders of each.
    for (QWidget* grade : {static_cast<QWidget*>(Grade_Comprovantes), static_cast<QWidget*>(Grade_Remetentes)})
        grade->setEnabled(true);
    // This field belongs to the client screen, so its state is set here, after the screen's own
    // switching, to add the user right to the edit condition. Its label follows it.
    QWidget* especifica = m_tela.Controle(QStringLiteral("ESPECIFICA_CLIENTE"));
    especifica->setEnabled(emEdicao && m_direitoEspecifica);
    if (QLabel* rotulo = m_tela.Rotulo(QStringLiteral("ESPECIFICA_CLIENTE")))
        rotulo->setEnabled(especifica->isEnabled());
    // Comes last because the button has its own condition: it also needs the receipt box ticked,
    // which the loop above does not look at.
    habilitaExcecoes();
}

QCheckBox* TComprovantesCliente::exigeComprovante() const
{
    // The result is used without a null test by the callers here, so the field must stay declared
    // as a check box under this name.
    return qobject_cast<QCheckBox*>(m_tela.Controle(QStringLiteral("COMPROV_ENTREGA")));
}

void TComprovantesCliente::habilitaExcecoes()
{
    Bit_Excecoes->setEnabled(editando() && exigeComprovante()->isChecked());
}

std::optional<QJsonArray> TComprovantesCliente::Lista() const
{
    // No value and an empty array are different answers. A page never shown, or a client being
    // included, has a closed list and gives no value; a client whose list was read and has no rows
    // gives an empty array.
    if (!qryCliComprov->isActive())
        return std::nullopt;
    QJsonArray lista;
    // Although the method is const, the loop moves the dataset's cursor. It finishes on the first
    // row, so the row that was selected before the call is not restored.
    for (qryCliComprov->first(); !qryCliComprov->eof(); qryCliComprov->next())
        lista.append(QJsonObject{{QStringLiteral("id_docto"), qryCliComprov->fieldByName(QStringLiteral("ID_DOCTO")).asInteger()},
                                 {QStringLiteral("id_servico"), qryCliComprov->fieldByName(QStringLiteral("ID_SERVICO")).asInteger()},
                                 {QStringLiteral("id_regra"), qryCliComprov->fieldByName(QStringLiteral("ID_REGRA")).asInteger()},
                                 {QStringLiteral("tp_nd"), qryCliComprov->fieldByName(QStringLiteral("TP_ND")).asBoolean()},
                                 {QStringLiteral("tp_coleta"), qryCliComprov->fieldByName(QStringLiteral("TP_COLETA")).asBoolean()}});
    qryCliComprov->first();
    return lista;
}

// ---- Lists ----------------------------------------------------------------------------------

void TComprovantesCliente::incluiDocumento()
{
    // The index is -1 when the combo has no document, and then there is nothing to record.
    if (cbDocumento->currentIndex() < 0)
        return;
    ConsultaValor(QStringLiteral("select dbo.stored_iae_cliente_comprovante('I', :cnpj, :docto, :servico, "
                                 "cast(:regra as smallint), :nd, :coleta)"),
                  {chave(), numeroDoItem(cbDocumento), numeroDoItem(cbServico), numeroDoItem(cbRegra),
                   ck_ND->isChecked(), ck_Coleta->isChecked()});
    abreDocumentos();
}

void TComprovantesCliente::excluiDocumento()
{
    if (!qryCliComprov->isActive() || qryCliComprov->isEmpty())
        return;
    // Mode 'E' takes document, service and rule from the grid's current row, not from the combos,
    // which may show something else. The two flags are sent as false since the row is identified
    // by the other values.
    ConsultaValor(QStringLiteral("select dbo.stored_iae_cliente_comprovante('E', :cnpj, :docto, :servico, "
                                 "cast(:regra as smallint), false, false)"),
                  {chave(), qryCliComprov->fieldByName(QStringLiteral("ID_DOCTO")).asInteger(),
                   qryCliComprov->fieldByName(QStringLiteral("ID_SERVICO")).asInteger(),
                   qryCliComprov->fieldByName(QStringLiteral("ID_REGRA")).asInteger()});
    abreDocumentos();
}

void TComprovantesCliente::pesquisaRemetente()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    // The search's answer replaces whatever was typed, so an empty answer clears the box. Nothing
    // is recorded until Incluir is clicked.
    Edt_CnpjRemetente->setText(cnpj);
}

// Shared by both sender buttons: tipo is "I" to add and "E" to remove. The requirement under the
// upper grid's cursor decides which document and service the sender belongs to.
void TComprovantesCliente::gravaRemetente(const QString& tipo, const QString& remetente)
{
    // Without a current requirement, document and service go as 0 and the call is still made, so
    // the procedure is the one to answer. A non-empty ret_msg is shown to the user.
    const bool comRequisito = qryCliComprov->isActive() && !qryCliComprov->isEmpty();
    const QString mensagem =
        korv::db::valueToString(ConsultaValor(
                                    QStringLiteral("select ret_msg from dbo.stored_iae_cliente_comprovantes_remetente("
                                                   ":tipo, :cnpj, :docto, :servico, :remetente, :fator)"),
                                    {tipo, chave(),
                                     comRequisito ? qryCliComprov->fieldByName(QStringLiteral("ID_DOCTO")).asInteger() : 0,
                                     comRequisito ? qryCliComprov->fieldByName(QStringLiteral("ID_SERVICO")).asInteger() : 0,
                                     remetente, ck_ExigeFatorCubagem->isChecked()}))
            .trimmed();
    if (!mensagem.isEmpty())
        MensagemSistema(&m_tela, mensagem, MB_ICONWARNING);
    // The list is read again after a message too, so the grid shows what the database holds and
    // the cubage box returns to the current sender's value.
    abreRemetentes();
}

// The client is saved as by Gravar; once it is, its exception cities open for it. A save that
// stops at a check opens nothing.
void TComprovantesCliente::excecoes()
{
    if (!exigeComprovante()->isChecked())
        return;
    m_tela.GravarClick();
    // The edit state tells how the save went: a row still being edited means it did not complete,
    // and the exceptions must not open for a client that is not stored.
    if (editando())
        return;
    const QString classe = QStringLiteral("TFComprovEntrega");
    // The form is created by its class name, so this page does not depend on its header. A null
    // result means the name could not be created, and the user gets the registry's message
    // instead.
    QWidget* tela = korv::ui::FormRegistry::create(classe);
    if (!tela) {
        MensagemSistema(&m_tela, korv::ui::FormRegistry::unavailableMessage(classe), MB_ICONWARNING);
        return;
    }
    // The method is called by name through Qt's meta-object system, so its name and its two
    // QString parameters must match the form's declaration; a mismatch shows up only at run time.
    // The client is handed over before the form is displayed.
    QMetaObject::invokeMethod(tela, "CarregaCliente", Q_ARG(QString, chave()),
                              Q_ARG(QString, CampoAtual(*m_tela.Qry, QStringLiteral("NOME")).trimmed()));
    MostraFormulario(tela, true);
}
