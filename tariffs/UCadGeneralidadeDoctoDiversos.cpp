/*
 * Edits the extra fees of one surcharge validity by document type and weight range, with the CNPJ
 * exceptions of the current document type beneath them. setParametros stores the validity key and
 * reopens the fees; movement or state changes in the fee list then reload the exceptions, and
 * these in turn fill the CNPJ edit and the box. Fees are saved through the base form, while
 * exceptions go straight to their own stored procedure. Both paths end in abreLista, and both take
 * the key from the same three strings, so those must be set before a list is opened or a row is
 * written.
 */
#include "tariffs/UCadGeneralidadeDoctoDiversos.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/ULogAlteracao.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FormRegistry.h"
#include "tariffs/UTarifaComum.h"

using korv::db::DatasetState;

namespace {

// The document screen is tried first, and the lookup below it stands in when the form registry
// doesn't know that screen.
const QString kTelaDoctoDiversos = QStringLiteral("TFCadDoctoDiversos");
const QString kPesquisaDoctoDiversos = QStringLiteral("TFPesqDiversosColeta");

// A tool-bar button the editor does not offer.
void escondeBotaoDoctoDiversos(QToolBar* barra, QWidget* botao)
{
    // Qt shows a widget placed in a tool bar through its action, so hiding the widget alone would
    // not keep it out of the bar; the action has to be made invisible.
    for (QAction* acao : barra->actions())
        if (barra->widgetForAction(acao) == botao)
            acao->setVisible(false);
    // This also covers a button that no action of the bar holds.
    botao->hide();
}

// Builds an edit that only displays part of the key: it isn't bound to the dataset, and without
// focus the Tab key passes it by.
QLineEdit* chaveDoctoDiversos(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMaximumWidth(90);
    return edit;
}

}  // namespace

TFCadGeneralidadeDoctoDiversos::TFCadGeneralidadeDoctoDiversos(QWidget* parent) : TFCadModel(parent)
{
    // The layout comes first because the later steps use the datasets and widgets it creates.
    montaTela();
    // The document id returned by the procedure is the key GravarClick later uses to find the row
    // again.
    SetVar({.nivel2 = kNivel2, .nivel3 = "Generalidade", .paramRetorno1 = "@RET_ID_DOCTO"});
    // The reason is asked by the editor itself, once in its life.
    Editor().config().pedeMotivo = [this] { pedeMotivo(); };
    // With no key given yet, the date parameter is null and the equality test in the query matches
    // nothing, so the list starts empty until setParametros is called.
    FormCreate();
    abreLista();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadGeneralidadeDoctoDiversos::montaTela()
{
    setObjectName(QStringLiteral("FCadGeneralidadeDoctoDiversos"));
    setWindowTitle(QStringLiteral("Taxa Extra por Tipo de Documento"));
    escondeBotaoDoctoDiversos(ToolBar, Alterar);
    escondeBotaoDoctoDiversos(ToolBar, Pesquisar);

    // The left join keeps a fee row even when its document type is not found, with the
    // abbreviation and description null. ID_SEQ is selected though the grid doesn't show it,
    // because abreLista uses it to return to a row. The sort keeps the weight ranges of a document
    // type together.
    Qry->setSql(QStringLiteral(
        "select g.id_docto, g.sig_grupocliente, g.seq_generalidade, g.vigencia, g.id_seq, g.peso_ini, g.peso_fim, "
        "g.vl_taxa_extra, g.percentagem, d.sigla_docto, d.desc_docto "
        "from dbo.generalidade_docto_diversos g left join dbo.docto_diversos d on d.id_docto = g.id_docto "
        "where g.sig_grupocliente = :sig_grupocliente and g.seq_generalidade = :seq_generalidade "
        "and g.vigencia = :vigencia order by g.id_docto, g.peso_ini"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_GENERALIDADE_DOCTO_DIVERSOS"));

    // The key has no weight range, so exceptions belong to the document type as a whole: rows of 0
    // to 10 and 10 to 20 for document 7 show the same exceptions. The id comes first among the
    // parameters here, and abreExcecoes supplies its values in that order.
    qryExcecao = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select codigo_cnpj_cpf, criterio_inverso from dbo.generalidade_docto_diversos_cnpj "
                       "where id_docto = :id_docto and sig_grupocliente = :sig_grupocliente and "
                       "seq_generalidade = :seq_generalidade and vigencia = :vigencia order by codigo_cnpj_cpf"),
        this);
    qryExcecao->setObjectName(QStringLiteral("qryExcecao"));
    dsExcecao = new korv::ui::DataSource(qryExcecao, this);
    dsExcecao->setAutoEdit(false);
    STORED_IAE_GENERALIDADE_DOCTO_DIVERSOS_CNPJ = new korv::db::StoredProc(
        Qry->connection(), QStringLiteral("STORED_IAE_GENERALIDADE_DOCTO_DIVERSOS_CNPJ"), this);
    STORED_IAE_GENERALIDADE_DOCTO_DIVERSOS_CNPJ->setObjectName(
        QStringLiteral("STORED_IAE_GENERALIDADE_DOCTO_DIVERSOS_CNPJ"));

    // The grid must exist before DeclaraCampos, which places it in the layout by pointer.
    DBGrid1 = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds,
                             {{.fieldName = "ID_DOCTO", .title = "ID.Doc.", .width = 60},
                              {.fieldName = "SIGLA_DOCTO", .title = "Documento", .width = 80},
                              {.fieldName = "PESO_INI", .title = "Peso de", .width = 80},
                              {.fieldName = "PESO_FIM", .title = "Peso Até", .width = 80},
                              {.fieldName = "VL_TAXA_EXTRA", .title = "Valor", .width = 80},
                              {.fieldName = "PERCENTAGEM", .title = "Perc.", .width = 50}});
    DeclaraCampos({
        {{.campo = "CHAVE", .colunas = 4, .pronto = montaChave()}},
        {{.campo = "ID_DOCTO", .rotulo = "ID Docto", .obrigatorio = true, .colunas = 1, .pronto = montaDocumento()},
         {.campo = "PESO_INI", .rotulo = "Peso de", .tipo = TipoCampo::Numero, .obrigatorio = true, .largura = 10},
         {.campo = "PESO_FIM", .rotulo = "Peso Até", .tipo = TipoCampo::Numero, .obrigatorio = true, .largura = 10},
         {.campo = "VL_TAXA_EXTRA", .rotulo = "Valor", .tipo = TipoCampo::Numero, .obrigatorio = true,
          .largura = 10}},
        {{.campo = "PERCENTAGEM", .rotulo = "Percentagem", .tipo = TipoCampo::Marca, .nome = "DbChk_PERCENTAGEM"}},
        {{.campo = "LISTA", .colunas = 4, .pronto = DBGrid1}},
        {{.campo = "EXCECOES", .colunas = 4, .pronto = montaExcecoes()}},
    });

    // These connections follow DeclaraCampos because their handlers touch the exception widgets,
    // which exist only once montaExcecoes has run. One movement may raise several of these
    // signals; abreExcecoes compares keys, so the repeats don't query again.
    for (auto sinal : {&korv::ui::DataSource::stateChanged, &korv::ui::DataSource::rowsChanged})
        connect(ds, sinal, this, [this] { abreExcecoes(); });
    connect(Qry, &korv::db::Dataset::scrolled, this, [this] { abreExcecoes(); });
    for (auto sinal : {&korv::ui::DataSource::stateChanged, &korv::ui::DataSource::rowsChanged})
        connect(dsExcecao, sinal, this, [this] { mostraExcecao(); });
    // Moving within the exceptions refreshes just the edit and the box, without reopening a list.
    connect(qryExcecao, &korv::db::Dataset::scrolled, this, [this] { mostraExcecao(); });
}

// The validity the rows belong to, read-only.
QWidget* TFCadGeneralidadeDoctoDiversos::montaChave()
{
    auto* chave = new QWidget(Painel);
    auto* linha = new QHBoxLayout(chave);
    linha->setContentsMargins(0, 0, 0, 0);
    // These stay blank until setParametros writes the key into them.
    Edt_Grupo = chaveDoctoDiversos(chave, QStringLiteral("Edt_Grupo"));
    Edt_Modelo = chaveDoctoDiversos(chave, QStringLiteral("Edt_Modelo"));
    Edt_Vigencia = chaveDoctoDiversos(chave, QStringLiteral("Edt_Vigencia"));
    linha->addWidget(CriaRotulo(chave, QStringLiteral("Lbl_Grupo"), QStringLiteral("Grupo")));
    linha->addWidget(Edt_Grupo);
    linha->addWidget(CriaRotulo(chave, QStringLiteral("Lbl_Modelo"), QStringLiteral("Modelo")));
    linha->addWidget(Edt_Modelo);
    linha->addWidget(CriaRotulo(chave, QStringLiteral("Lbl_Vigencia"), QStringLiteral("Vigência")));
    linha->addWidget(Edt_Vigencia);
    linha->addStretch(1);
    return chave;
}

// The document type: its id, typed or chosen through the document screen.
QWidget* TFCadGeneralidadeDoctoDiversos::montaDocumento()
{
    auto* caixa = new QWidget(Painel);
    auto* linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(0, 0, 0, 0);
    // The id is bound to the fee row, so a typed value goes directly into the record.
    auto* id = CriaDBEdit(caixa, ds, QStringLiteral("DbEdt_ID_DOCTO"), QStringLiteral("ID_DOCTO"));
    id->setMaximumWidth(70);
    SB_PesqDocto = CriaBotaoPesquisa(caixa, QStringLiteral("SB_PesqDocto"), QStringLiteral("Tipo de Documento"));
    AoClicar(SB_PesqDocto, this, [this] { SB_PesqDoctoClick(); });
    // The abbreviation belongs to the joined table and is for display; SB_PesqDoctoClick fills it
    // along with the id.
    auto* sigla = CriaDBEdit(caixa, ds, QStringLiteral("DbEdt_SIGLA_DOCTO"), QStringLiteral("SIGLA_DOCTO"));
    sigla->setReadOnly(true);
    sigla->setFocusPolicy(Qt::NoFocus);
    sigla->setMaximumWidth(70);
    linha->addWidget(id);
    linha->addWidget(SB_PesqDocto);
    linha->addWidget(sigla);
    return caixa;
}

QGroupBox* TFCadGeneralidadeDoctoDiversos::montaExcecoes()
{
    // The CNPJ edit and the box are deliberately free of data binding: mostraExcecao fills them
    // and gravaExcecao reads them. That lets the user type a CNPJ that is not in the list yet and
    // add it with the plus button.
    GB_Excecoes = new QGroupBox(QStringLiteral("Exceções"), Painel);
    GB_Excecoes->setObjectName(QStringLiteral("GB_Excecoes"));
    auto* layout = new QVBoxLayout(GB_Excecoes);
    auto* linha = new QHBoxLayout;
    Lbl_CNPJ = CriaRotulo(GB_Excecoes, QStringLiteral("Lbl_CNPJ"), QStringLiteral("CNPJ"));
    Edt_CNPJ = new QLineEdit(GB_Excecoes);
    Edt_CNPJ->setObjectName(QStringLiteral("Edt_CNPJ"));
    // Fourteen characters are the length of a CNPJ without punctuation.
    Edt_CNPJ->setMaxLength(14);
    Edt_CNPJ->setMaximumWidth(140);
    ckCriterioInverso = new QCheckBox(QStringLiteral("Inverter Critério"), GB_Excecoes);
    ckCriterioInverso->setObjectName(QStringLiteral("ckCriterioInverso"));
    Bit_IncluirExcecao = new QPushButton(QStringLiteral("+"), GB_Excecoes);
    Bit_IncluirExcecao->setObjectName(QStringLiteral("Bit_IncluirExcecao"));
    Bit_ExcluirExcecao = new QPushButton(QStringLiteral("-"), GB_Excecoes);
    Bit_ExcluirExcecao->setObjectName(QStringLiteral("Bit_ExcluirExcecao"));
    AoClicar(Bit_IncluirExcecao, this, [this] { Bit_IncluirExcecaoClick(); });
    AoClicar(Bit_ExcluirExcecao, this, [this] { Bit_ExcluirExcecaoClick(); });
    linha->addWidget(Lbl_CNPJ);
    linha->addWidget(Edt_CNPJ);
    linha->addWidget(ckCriterioInverso);
    linha->addWidget(Bit_IncluirExcecao);
    linha->addWidget(Bit_ExcluirExcecao);
    linha->addStretch(1);
    layout->addLayout(linha);
    DBGridExcecao = CriaGradeLista(GB_Excecoes, QStringLiteral("DBGridExcecao"), dsExcecao,
                                   {{.fieldName = "CODIGO_CNPJ_CPF", .title = "CNPJ", .width = 140},
                                    {.fieldName = "CRITERIO_INVERSO", .title = "C.I.", .width = 40}});
    layout->addWidget(DBGridExcecao);
    return GB_Excecoes;
}

// ---- Key and lists --------------------------------------------------------------------------

void TFCadGeneralidadeDoctoDiversos::setParametros(const QString& grupo, const QString& vigencia,
                                                   const QString& modelo)
{
    // The key is normalised once here, so the edits, the queries and the saves agree: a group
    // given as " abc " is kept as "ABC".
    m_grupo = grupo.trimmed().toUpper();
    m_vigencia = vigencia.trimmed();
    m_modelo = modelo.trimmed();
    Edt_Grupo->setText(m_grupo);
    Edt_Modelo->setText(m_modelo);
    Edt_Vigencia->setText(m_vigencia);
    Editor().limpaAcao();
    // The members above must already hold the new key, since abreLista reads them for its
    // parameters.
    abreLista();
    HabilitaCampos(false);
    Botoes();
}

bool TFCadGeneralidadeDoctoDiversos::temChave() const
{
    // The date is tested after parsing, not as text: "31/02/2024" is not a real day, so it counts
    // as no key even though the string is filled.
    return !m_grupo.isEmpty() && !m_modelo.isEmpty() && !dataVigencia().isNull();
}

// The validity date of the key; null while none was given.
QVariant TFCadGeneralidadeDoctoDiversos::dataVigencia() const
{
    const QDate data = QDate::fromString(m_vigencia, kFormatoData);
    return data.isValid() ? QVariant(data) : QVariant();
}

// Opens the rows of the validity, on the row of `linhaAtual` (its ID_SEQ) when given.
void TFCadGeneralidadeDoctoDiversos::abreLista(const QVariant& linhaAtual)
{
    // An unfinished edit is dropped before the dataset closes, so reopening the list discards
    // unsaved input.
    CancelaEdicao(*Qry);
    Qry->close();
    // The parameters' types are read first: a new row blanks them by type.
    korv::db::Params& chave = ParametrosTipados(*Qry);
    // Values go in by position and must follow the order of the query: group, set number,
    // validity. Group "ABC", model "2" and a date of 1 March 2024 bind as ABC, 2 and that day.
    chave.assignByPosition(QVariantList{m_grupo, inteiroOuNulo(m_modelo), dataVigencia()});
    Qry->open();
    // ID_SEQ is used because a document type may have several weight ranges, and its id alone
    // would not tell them apart.
    if (linhaAtual.isValid() && !linhaAtual.isNull())
        Qry->locate(QStringLiteral("ID_SEQ"), linhaAtual);
    abreExcecoes();
}

// The exceptions follow the document row under the cursor.
void TFCadGeneralidadeDoctoDiversos::abreExcecoes()
{
    // During an insert or edit the document type may still change, so the exceptions are closed
    // until the row is browsed again. Closing them also means that the next call reads them
    // afresh, even for the same key.
    const bool navegando = Qry->isActive() && Qry->state() == DatasetState::Browse && !Qry->isEmpty();
    if (!navegando) {
        qryExcecao->close();
    } else {
        const QVariantList chave{Qry->fieldByName(QStringLiteral("ID_DOCTO")).value(), m_grupo,
                                 inteiroOuNulo(m_modelo), dataVigencia()};
        // The open list is kept when its parameters equal the current key, which saves a query and
        // preserves its cursor. Going from the 0 to 10 range of document 7 to its 10 to 20 range
        // changes nothing; going on to document 9 differs in the first value and reopens the list.
        bool mesma = qryExcecao->isActive() && qryExcecao->params().count() == chave.size();
        for (int i = 0; mesma && i < chave.size(); ++i)
            mesma = qryExcecao->params()[i].value == chave[i];
        if (!mesma) {
            qryExcecao->close();
            qryExcecao->setParamValues(chave);
            qryExcecao->open();
        }
    }
    // Called even when the list was just closed, so that the edit and the box are cleared.
    mostraExcecao();
    habilitaExcecoes();
}

// The CNPJ edit and the box show the exception under the cursor.
void TFCadGeneralidadeDoctoDiversos::mostraExcecao()
{
    // With no exception to show, the edit becomes blank and the box unticked. Each refresh
    // replaces whatever had been typed.
    const bool linha = qryExcecao->isActive() && !qryExcecao->isEmpty();
    Edt_CNPJ->setText(linha ? CampoAtual(*qryExcecao, QStringLiteral("CODIGO_CNPJ_CPF")) : QString());
    // The row test comes first so that the field is not read from a closed or empty dataset.
    ckCriterioInverso->setChecked(
        linha && korv::db::valueToBoolean(qryExcecao->fieldByName(QStringLiteral("CRITERIO_INVERSO")).value()));
}

// Exceptions are edited only while the document rows are browsed and there is one.
void TFCadGeneralidadeDoctoDiversos::habilitaExcecoes()
{
    const bool habilitado = Qry->isActive() && Qry->state() == DatasetState::Browse && !Qry->isEmpty();
    // The children are switched along with the group box because in Qt a child disabled on its own
    // stays disabled when its parent is enabled again.
    for (QWidget* controle : std::initializer_list<QWidget*>{GB_Excecoes, Lbl_CNPJ, Edt_CNPJ, ckCriterioInverso,
                                                             Bit_IncluirExcecao, Bit_ExcluirExcecao, DBGridExcecao})
        controle->setEnabled(habilitado);
}

// The base form sets the fee fields first and the adjustments follow, so that they prevail. The
// exceptions work the other way round from the fee fields: they are available while browsing and
// locked while a fee is edited.
void TFCadGeneralidadeDoctoDiversos::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    for (QLineEdit* chave : {Edt_Grupo, Edt_Modelo, Edt_Vigencia})
        chave->setEnabled(true);
    habilitaExcecoes();
}

// ---- Rows -----------------------------------------------------------------------------------

void TFCadGeneralidadeDoctoDiversos::IncluirClick()
{
    // The key columns of a new row are copied from the validity, so without a complete key there
    // is nothing to attach the fee to.
    if (!temChave()) {
        MensagemSistema(this, QStringLiteral("Selecione uma vigência de Generalidade."), MB_ICONWARNING);
        return;
    }
    TFCadModel::IncluirClick();
    // The key is written after the base call, once the new row exists to take it. The validity
    // isn't among the editable fields, so this is where the row gets it.
    GravaRetorno(*Qry, QStringLiteral("SIG_GRUPOCLIENTE"), m_grupo);
    Qry->fieldByName(QStringLiteral("SEQ_GENERALIDADE")).setValue(inteiroOuNulo(m_modelo));
    Qry->fieldByName(QStringLiteral("VIGENCIA")).setValue(dataVigencia());
    // A new fee starts as an amount, with the percentage box holding a definite false instead of
    // null.
    Qry->fieldByName(QStringLiteral("PERCENTAGEM")).setValue(false);
    habilitaExcecoes();
    if (QWidget* id = findChild<QWidget*>(QStringLiteral("DbEdt_ID_DOCTO")))
        id->setFocus();
}

// After the save the rows of the validity are shown again, on the saved document type.
void TFCadGeneralidadeDoctoDiversos::GravarClick()
{
    TFCadModel::GravarClick();
    abreLista();
    // Reading position 0 gives an empty string when no key was returned, and the cursor then stays
    // where the reopened list put it.
    const QString documento = Editor().chavesGravadas().value(0);
    if (!documento.isEmpty())
        Qry->locate(QStringLiteral("ID_DOCTO"), inteiroOuNulo(documento));
    HabilitaCampos(false);
    Botoes();
}

void TFCadGeneralidadeDoctoDiversos::pedeMotivo()
{
    // The flag is set after both steps below, so an exception in either of them leaves it false
    // and the next request asks again.
    if (m_motivoDado)
        return;
    SolicitaMotivoAlteracao(kTipoMotivoTarifa);
    CopiaMotivoParaConexao(Stored->connection());
    m_motivoDado = true;
}

// The document screen leaves the chosen type's id in RetornoPesquisa3; where that screen is not
// available, its document-type lookup is opened directly.
void TFCadGeneralidadeDoctoDiversos::SB_PesqDoctoClick()
{
    if (!EmEdicao(*Qry))
        return;
    // The register is shared between screens, so it is emptied first; otherwise a cancelled search
    // would look like a choice left by an earlier one.
    RetornoPesquisa3.clear();
    if (korv::ui::FormRegistry::contains(kTelaDoctoDiversos)) {
        CursorEspera espera;
        AbreFormularioPorNome(kTelaDoctoDiversos, true);
    } else {
        AbrePesquisa(kPesquisaDoctoDiversos);
    }
    if (RetornoPesquisa3.trimmed().isEmpty())
        return;
    // Only the id identifies the document type. The abbreviation and description are copied beside
    // it so that the row shows them at once, without waiting for the query to join them again.
    Qry->fieldByName(QStringLiteral("ID_DOCTO")).setValue(inteiroOuNulo(RetornoPesquisa3.trimmed()));
    GravaRetorno(*Qry, QStringLiteral("SIGLA_DOCTO"), RetornoPesquisa1);
    GravaRetorno(*Qry, QStringLiteral("DESC_DOCTO"), RetornoPesquisa2);
}

// ---- Exceptions -----------------------------------------------------------------------------

void TFCadGeneralidadeDoctoDiversos::Bit_IncluirExcecaoClick()
{
    // The letter is passed unchanged as @TIPO; adding and removing share every other step.
    gravaExcecao(QStringLiteral("I"));
}

void TFCadGeneralidadeDoctoDiversos::Bit_ExcluirExcecaoClick()
{
    gravaExcecao(QStringLiteral("E"));
}

// Adds or removes the CNPJ written in the edit for the document row under the cursor; a refusal
// of the database is shown with its own text and the lists keep their rows.
void TFCadGeneralidadeDoctoDiversos::gravaExcecao(const QString& tipo)
{
    QString cnpj = Edt_CNPJ->text();
    // Trailing blanks go before the test, so an edit holding only spaces counts as empty. Leading
    // blanks are removed later: "  123 " becomes "  123" here and "123" in the parameter and in
    // the final locate.
    while (!cnpj.isEmpty() && cnpj.back().isSpace())
        cnpj.chop(1);
    if (cnpj.isEmpty()) {
        MensagemSistema(this, QStringLiteral("CNPJ Esta com Divergência.!"), MB_ICONINFORMATION);
        Edt_CNPJ->setFocus();
        return;
    }
    // The buttons are normally disabled in these states, but the click methods are public and can
    // be called directly, so the conditions are tested again.
    if (!Qry->isActive() || Qry->isEmpty() || EmEdicao(*Qry))
        return;
    // Read now because abreLista closes the dataset; it brings the cursor back to the same weight
    // range afterwards.
    const QVariant linha = Qry->fieldByName(QStringLiteral("ID_SEQ")).value();
    try {
        korv::db::StoredProc& stored = *STORED_IAE_GENERALIDADE_DOCTO_DIVERSOS_CNPJ;
        stored.close();
        korv::db::Params& params = stored.parameters();
        params.setValue(QStringLiteral("@TIPO"), tipo);
        // The document comes from the row under the cursor and the rest of the key from the
        // members, matching what the exceptions query filters on.
        params.setValue(QStringLiteral("@ID_DOCTO"), Qry->fieldByName(QStringLiteral("ID_DOCTO")).value());
        params.setValue(QStringLiteral("@SIG_GRUPOCLIENTE"), m_grupo);
        params.setValue(QStringLiteral("@SEQ_GENERALIDADE"), inteiroOuNulo(m_modelo));
        params.setValue(QStringLiteral("@VIGENCIA"), dataVigencia());
        params.setValue(QStringLiteral("@CODIGO_CNPJ_CPF"), cnpj.trimmed());
        params.setValue(QStringLiteral("@CRITERIO_INVERSO"), ckCriterioInverso->isChecked());
        stored.execute();
        // The reload must precede the locate, which searches the freshly read exceptions. An
        // execution that throws skips both.
        abreLista(linha);
        qryExcecao->locate(QStringLiteral("CODIGO_CNPJ_CPF"), cnpj.trimmed());
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, QStringLiteral("Ocorreu Um erro no Processo de Gravação.!\n") + erro.userMessage(),
                        MB_ICONINFORMATION);
    }
}
