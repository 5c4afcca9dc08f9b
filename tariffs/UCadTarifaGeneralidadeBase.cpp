/*
 * Runs the common life of a row that gives a client tariff a surcharge set: building the screen,
 * searching, saving and copying. A derived constructor calls montaBase and creates its boxes;
 * afterwards the base calls back through escreveLinha, chavesGravadas, pesquisa and mostraLinha.
 * Rows are written by the stored procedure from the dataset's fields, and the saved row is then
 * read again by its keys. The model boxes and the via list are not bound to fields, so they are
 * filled when the dataset changes and read back when the row is written.
 */
#include "tariffs/UCadTarifaGeneralidadeBase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UParametrosStored.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/ui/Look.h"
#include "forms/UAcompanhaBotao.h"

using korv::db::DatasetState;

TFCadTarifaGeneralidadeBase::TFCadTarifaGeneralidadeBase(QWidget* parent) : TFCadModel(parent) {}

void TFCadTarifaGeneralidadeBase::montaBase(const QString& nome, const QString& titulo, const QString& select,
                                            const QString& procedimento, bool copia)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    Qry->setSql(select);
    Stored->setProcedureName(procedimento);
    Alterar->hide();
    // A tool bar shows and hides its widgets through their actions, so hiding the button alone is
    // not enough.
    for (QAction* acao : ToolBar->actions())
        if (ToolBar->widgetForAction(acao) == Alterar)
            acao->setVisible(false);
    EscondeSair(this);
    if (copia) {
        Copiar = new QPushButton(QStringLiteral("&Copiar"), ToolBar);
        Copiar->setObjectName(QStringLiteral("Copiar"));
        // Copiar goes before the last but one action: with 8 actions that is index 6. With fewer
        // than two, value() gives null and insertWidget appends the button.
        ToolBar->insertWidget(ToolBar->actions().value(ToolBar->actions().size() - 2), Copiar);
        connect(Copiar, &QPushButton::clicked, this, [this] { ExecutaAcao(this, [this] { CopiarClick(); }); });
        // Copiar depends on Incluir being enabled, which can change without a signal from the
        // dataset.
        AoMudarHabilitacao(Incluir, [this] { atualizaCopiar(); });
    }
    connect(Qry, &korv::db::Dataset::stateChanged, this, [this] { atualizaCopiar(); });
    connect(Qry, &korv::db::Dataset::dataSetChanged, this, [this] {
        atualizaCopiar();
        preencheCaixas();
    });
}

// The address of `caixa` is kept in m_caixas and in the click handler, so it must be a member that
// lives as long as the screen, never a local. Its campoSigla must already be set, since the edit
// is bound to it here.
QGroupBox* TFCadTarifaGeneralidadeBase::criaCaixaGeneralidade(CaixaGeneralidade& caixa, const QString& titulo,
                                                              const QString& sufixo, const QString& camposBusca,
                                                              QWidget* pai)
{
    auto* grupo = new QGroupBox(titulo, pai);
    grupo->setObjectName(QStringLiteral("GB_Generalidade") + sufixo);
    auto* fila = new QHBoxLayout(grupo);
    auto* sigla = CriaDBEdit(grupo, ds, QStringLiteral("DbEdt_SigGeneralidade") + sufixo, caixa.campoSigla);
    sigla->setReadOnlyField(true);
    sigla->setMaximumWidth(50);
    fila->addWidget(sigla);
    caixa.modelo = new QLineEdit(grupo);
    caixa.modelo->setObjectName(QStringLiteral("Edt_ModGeneralidade") + sufixo);
    // The user cannot type here, so the text keeps the "number - description" form that
    // numeroDaCaixa reads back on saving.
    korv::ui::makeReadOnly(caixa.modelo);
    caixa.modelo->setMinimumWidth(220);
    fila->addWidget(caixa.modelo, 1);
    caixa.pesquisa = CriaBotaoPesquisa(grupo, QStringLiteral("SB_PesqGeneralidade") + sufixo,
                                       QStringLiteral("Pesquisa de Generidades"));
    fila->addWidget(caixa.pesquisa);
    CaixaGeneralidade* alvo = &caixa;
    AoClicar(caixa.pesquisa, this, [this, alvo, camposBusca] { pesquisaGeneralidade(*alvo, camposBusca); });
    m_caixas.push_back(&caixa);
    return grupo;
}

QComboBox* TFCadTarifaGeneralidadeBase::criaVia(QWidget* pai)
{
    cbbVia = new QComboBox(pai);
    cbbVia->setObjectName(QStringLiteral("cbbVia"));
    cbbVia->addItem(QStringLiteral("000"));
    korv::db::Dataset vias;
    vias.setConnection(Qry->connection());
    vias.setSql(QStringLiteral("select sig_via from dbo.malha_aerea_via"));
    vias.open();
    for (; !vias.eof(); vias.next())
        cbbVia->addItem(vias.field(0).asString().trimmed());
    // A combo box selects the first item it receives, so the selection is removed to keep "000"
    // from looking like a choice.
    cbbVia->setCurrentIndex(-1);
    return cbbVia;
}

void TFCadTarifaGeneralidadeBase::aviso(const QString& texto, int icone)
{
    MensagemSistema(this, texto, icone);
}

QString TFCadTarifaGeneralidadeBase::parametro(const QString& nome) const
{
    return Stored->paramByName(nome).asString().trimmed();
}

// Either returns a context or throws Abort after the message, so callers need no check of their
// own. The const_casts are there because the calls take a non-const parent window.
ContextoTarifa TFCadTarifaGeneralidadeBase::contexto() const
{
    if (!m_contexto) {
        MensagemSistema(const_cast<TFCadTarifaGeneralidadeBase*>(this), QStringLiteral("Informe o modelo da tarifa!"),
                        MB_ICONINFORMATION);
        throw korv::db::Abort();
    }
    return m_contexto->ObtemContextoTarifa(const_cast<TFCadTarifaGeneralidadeBase*>(this));
}

std::optional<int> TFCadTarifaGeneralidadeBase::numeroDaCaixa(const CaixaGeneralidade& caixa)
{
    return NumeroDoModelo(caixa.modelo->text());
}

// With number 12 and description "X" the text is "12 - X". A blank sigla, a null number or a set
// that is not found gives an empty text.
QString TFCadTarifaGeneralidadeBase::TextoGeneralidade(const QString& sigla, const QVariant& numero) const
{
    if (sigla.trimmed().isEmpty() || !numero.isValid() || numero.isNull())
        return {};
    const korv::db::Variant descricao = Qry->connection()->queryValue(
        QStringLiteral("select descricao from dbo.generalidade where sig_grupocliente = :sig_grupocliente "
                       "and sequencia = :sequencia"),
        {sigla.trimmed(), numero});
    if (korv::db::isNullValue(descricao))
        return {};
    return numero.toString() + QStringLiteral(" - ") + korv::db::valueToString(descricao);
}

// ---- The surcharge sets ------------------------------------------------------------------------

void TFCadTarifaGeneralidadeBase::pesquisaGeneralidade(CaixaGeneralidade& caixa, const QString& camposBusca)
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Generidades");
    pesquisa.config.tabela = QStringLiteral("GENERALIDADE");
    pesquisa.config.colunas = QStringLiteral("*");
    pesquisa.config.campos = camposBusca;
    pesquisa.config.campoChave = QStringLiteral("SIG_GRUPOCLIENTE");
    // The sort order and the second label follow the search columns: with SEQUENCIA among them the
    // user searches by number within the group, otherwise by description.
    pesquisa.config.ordem = camposBusca.contains(QLatin1String("SEQUENCIA")) ? QStringLiteral("SIG_GRUPOCLIENTE,SEQUENCIA")
                                                                             : QStringLiteral("SIG_GRUPOCLIENTE");
    pesquisa.config.retornos = {QStringLiteral("SIG_GRUPOCLIENTE"), QStringLiteral("DESCRICAO"),
                                QStringLiteral("SEQUENCIA")};
    pesquisa.rotulos = {QStringLiteral("Sigla Grupo Cliente"),
                        camposBusca.contains(QLatin1String("SEQUENCIA")) ? QStringLiteral("Modelo da Generalidade")
                                                                         : QStringLiteral("Descrição")};
    const QString sigla = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // The lookup can also be opened on a row that is merely shown; its answer is then dropped.
    if (!EmEdicao(*Qry))
        return;
    // Coming back without a sigla removes the set from the row, sigla and text together.
    if (sigla.isEmpty()) {
        Qry->fieldByName(caixa.campoSigla).clear();
        caixa.modelo->clear();
        return;
    }
    GravaRetorno(*Qry, caixa.campoSigla, sigla);
    // Answer 3 is the number and answer 2 the description, so 7 and "X" become "7 - X". The number
    // must lead, because campoModelo is filled from this text when the row is written.
    caixa.modelo->setText(RetornoPesquisa3.trimmed() + QStringLiteral(" - ") + RetornoPesquisa2.trimmed());
}

// A row being browsed fills the boxes, and no row empties them. During editing they are left
// alone: a set just picked has its number only in the box, and refilling from the field would lose
// it.
void TFCadTarifaGeneralidadeBase::preencheCaixas()
{
    const bool comLinha = Qry->isActive() && !Qry->isEmpty() && !EmEdicao(*Qry);
    for (CaixaGeneralidade* caixa : m_caixas) {
        if (!comLinha) {
            if (!EmEdicao(*Qry))
                caixa->modelo->clear();
            continue;
        }
        const korv::db::Field& numero = Qry->fieldByName(caixa->campoModelo);
        caixa->modelo->setText(numero.isNull() ? QString()
                                               : TextoGeneralidade(CampoAtual(*Qry, caixa->campoSigla),
                                                                   numero.asInteger()));
    }
    if (cbbVia) {
        if (comLinha)
            selecionaVia();
        else if (!EmEdicao(*Qry))
            cbbVia->setCurrentIndex(-1);
    }
}

void TFCadTarifaGeneralidadeBase::selecionaVia()
{
    // A via that is not in the list gives index -1, which leaves the list without a selection.
    cbbVia->setCurrentIndex(cbbVia->findText(CampoAtual(*Qry, QStringLiteral("VIA")).trimmed()));
}

// ---- Writing the row ---------------------------------------------------------------------------

void TFCadTarifaGeneralidadeBase::escreveTarifaEGeneralidade(const ContextoTarifa& ctx)
{
    const std::optional<int> numero = numeroDaCaixa(m_generalidade);
    if (!numero) {
        aviso(QStringLiteral("Informe o modelo da generalidade!"), MB_ICONINFORMATION);
        throw korv::db::Abort();
    }
    Qry->fieldByName(QStringLiteral("TIPO_TARIFA")).setValue(ctx.tipo);
    GravaRetorno(*Qry, QStringLiteral("SIG_TARIFA"), ctx.grupo);
    Qry->fieldByName(QStringLiteral("MOD_TARIFA")).setValue(ctx.modelo);
    Qry->fieldByName(m_generalidade.campoModelo).setValue(*numero);
}

void TFCadTarifaGeneralidadeBase::escreveVia()
{
    GravaRetorno(*Qry, QStringLiteral("VIA"), cbbVia->currentIndex() < 0 ? QString() : cbbVia->currentText());
}

// The edit is cancelled before the query closes, and before preencheCaixas, which would skip the
// boxes of a row still being edited. With an empty list the query stays closed and the boxes are
// emptied.
void TFCadTarifaGeneralidadeBase::abreLinha(const QVariantList& chaves)
{
    CancelaEdicao(*Qry);
    Qry->close();
    if (!chaves.isEmpty()) {
        Qry->setParamValues(chaves);
        Qry->open();
        Editor().guardaVersao();
    }
    Editor().limpaAcao();
    HabilitaCampos(false);
    preencheCaixas();
    mostraLinha();
    Botoes();
    atualizaCopiar();
}

void TFCadTarifaGeneralidadeBase::gravaLinha(const QString& cnpj)
{
    // Without a pending action the row is saved as an inclusion, "I".
    const QString acao = Editor().acao().isEmpty() ? QStringLiteral("I") : Editor().acao();
    Qry->updateRecord();
    // Outside the try on purpose of flow: an Abort for missing input goes straight to the caller,
    // without the procedure's error message.
    escreveLinha(cnpj);
    try {
        PreencheParametrosStored(*Stored, *Qry, acao);
        Stored->execute();
        // Reached only when the procedure succeeded. After an error the edit has not been
        // cancelled, so the user can correct the row and save again.
        abreLinha(chavesGravadas());
    } catch (const korv::db::DbError& erro) {
        aviso(QStringLiteral("Ocorreu o seguinte erro: ") + erro.userMessage(), MB_ICONERROR);
        throw korv::db::Abort();
    }
}

// A new row starts from nothing: the via and the set of the row shown before are not its own.
void TFCadTarifaGeneralidadeBase::IncluirClick()
{
    TFCadModel::IncluirClick();
    if (!EmEdicao(*Qry))
        return;
    if (cbbVia)
        cbbVia->setCurrentIndex(-1);
    // The dataset's change signal does not clear the boxes during editing, so the old row's texts
    // have to be removed here.
    for (CaixaGeneralidade* caixa : m_caixas)
        caixa->modelo->clear();
    mostraLinha();
}

void TFCadTarifaGeneralidadeBase::GravarClick()
{
    // Without a context the client is empty; contexto() stops the save when escreveLinha asks for
    // it.
    gravaLinha(m_contexto ? m_contexto->Cnpj() : QString());
}

// ---- Search and copy ---------------------------------------------------------------------------

bool TFCadTarifaGeneralidadeBase::abrePesquisaRestrita(PesquisaConfiguravel& pesquisa,
                                                       const std::vector<QString>& restricoes)
{
    // Old answers are cleared first, so closing the dialog without a choice cannot be taken for
    // the previous one.
    LimpaRetornoPesquisa(1, 4);
    TFPesqComplexa* dialogo = nullptr;
    {
        korv::ui::BusyCursor ampulheta;
        dialogo = TFPesqComplexa::CriaPesqComplexa(this, pesquisa.config);
        dialogo->DefineEditsVisiveis(pesquisa.rotulos);
        dialogo->MostraFiltro1(false);
        // Restriction i goes to edit 2 * i: the three filters use edits 0, 2 and 4, and further
        // values are ignored. An empty value leaves its filter blank.
        for (std::size_t i = 0; i < restricoes.size() && i < 3; ++i)
            dialogo->FiltroEdits[2 * i]->setText(restricoes[i]);
    }
    MostraFormulario(dialogo, true);
    return !RetornoPesquisa1.trimmed().isEmpty();
}

void TFCadTarifaGeneralidadeBase::PesquisarClick()
{
    CancelaEdicao(*Qry);
    Qry->close();
    Editor().limpaAcao();
    // The result is not needed: the query was closed above, so a search without a choice leaves
    // the screen empty.
    pesquisa();
    HabilitaCampos(false);
    Botoes();
    atualizaCopiar();
}

void TFCadTarifaGeneralidadeBase::CopiarClick()
{
    // Applies the button's main conditions again, as this method is public and can be called
    // without the button.
    if (!Copiar || !Incluir->isEnabled() || Qry->isEmpty())
        return;
    LimpaRetornoPesquisa(1, 1);
    const QString destino = PesquisaClienteServicos(this);
    if (destino.isEmpty())
        return;
    // The row shown becomes a new row of the other client.
    TFCadModel::AlterarClick();
    // The action left by AlterarClick is dropped, since the procedure is called below with "I" to
    // create a row.
    Editor().limpaAcao();
    try {
        Qry->updateRecord();
        escreveLinha(destino);
        PreencheParametrosStored(*Stored, *Qry, QStringLiteral("I"));
        Stored->execute();
    } catch (const korv::db::DbError& erro) {
        aviso(QStringLiteral("Ocorreu o seguinte erro: ") + erro.userMessage(), MB_ICONERROR);
        // Unlike a failed save, a failed copy cancels the edit, so the fields overwritten for the
        // other client do not stay on screen.
        TFCadModel::CancelarClick();
        throw korv::db::Abort();
    } catch (...) {
        // Covers what escreveLinha throws for missing input: the edit is undone and the exception
        // goes on unchanged.
        TFCadModel::CancelarClick();
        throw;
    }
    // Kept after the try: the copy already exists by now, so an error while showing it must not be
    // handled as a failed copy.
    abreLinha(chavesGravadas());
    aposCopia();
}

// A copy creates a row: it needs the right to include one.
void TFCadTarifaGeneralidadeBase::atualizaCopiar()
{
    // Copiar is null on screens built without copying. Browse state is required so that a row half
    // entered cannot be copied.
    if (Copiar)
        Copiar->setEnabled(Qry->isActive() && !Qry->isEmpty() && Qry->state() == DatasetState::Browse &&
                           Incluir->isEnabled());
}
