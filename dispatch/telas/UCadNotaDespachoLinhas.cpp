/*
 * Puts the invoice grid and the cubage grid on the values tab and makes them follow the state of
 * the note. One LinhasTelaND object, a child of the screen, holds the controls and serves as the
 * event filter and the target of the dataset callbacks. Focus and keys create, post and delete
 * rows, while changes of row or state refresh the title, the tooltips and the totals that may be
 * typed. Rows can be changed only while the note itself is being edited. DesligaLinhasNotaDespacho
 * takes the hooks off again while the object lives on.
 */
#include "dispatch/telas/UCadNotaDespachoLinhas.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UCubagemLinhasND.h"
#include "dispatch/telas/UJustificativaNotaFiscal.h"
#include "dispatch/UNotasFiscaisND.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"

using korv::db::Dataset;
using korv::db::DatasetState;
using korv::ui::DBGrid;
using korv::ui::GridColumn;

namespace {

const QColor kTituloObrigatorio(128, 0, 0);

// True while a row has changes not yet posted. The handlers below use it to keep off a row the
// clerk is still typing.
bool editandoDataset(const Dataset& dataset)
{
    return dataset.state() == DatasetState::Insert || dataset.state() == DatasetState::Edit;
}

// Makes an SQL text literal with inner quotes doubled: D'AGUA becomes 'D''AGUA'.
QString literalGrupoCaixa(const QString& texto)
{
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Keys that change rows, swallowed while the note is only being viewed.
bool teclaDeEdicao(int tecla)
{
    return tecla == Qt::Key_Down || tecla == Qt::Key_Up || tecla == Qt::Key_Delete || tecla == Qt::Key_Insert ||
           tecla == Qt::Key_Tab;
}

// Nothing typed in any column the grid shows.
bool linhaVazia(const korv::ui::DBGrid& grade, const Dataset& linhas)
{
    // Looks only at displayed columns, so a value set in a hidden field such as NOTAS does not
    // make a row count as typed. Blanks count as empty, and a column without a field is passed
    // over.
    for (int i = 0; i < grade.columnCountShown(); ++i) {
        const korv::db::Field* campo = linhas.findField(grade.column(i).fieldName);
        if (campo && !campo->isNull() && !campo->asString().trimmed().isEmpty())
            return false;
    }
    return true;
}

// Owned by the screen through QObject parenting. The object name set in the constructor is how
// DesligaLinhasNotaDespacho finds it, so the two must stay equal. The order in the constructor
// matters: monta creates the controls that liga and atualizaEstadoND use without a null test.
class LinhasTelaND : public QObject {
public:
    explicit LinhasTelaND(TFCadNotaDespacho& tela) : QObject(&tela), m_tela(tela), m_nota(tela.Documento())
    {
        setObjectName(QStringLiteral("LinhasTelaND"));
        monta();
        liga();
        atualizaEstadoND();
    }

    // Takes back callbacks that captured this object, so that the note's datasets can go on being
    // used or be closed without calling into the screen. It does not delete the object, which
    // stays until the screen is destroyed.
    void desliga()
    {
        for (korv::ui::DataSource* fonte : {m_fonteNF, m_fonteCubagem}) {
            // The handlers are removed before the dataset is detached, so that detaching cannot
            // call them.
            fonte->onStateChange = nullptr;
            fonte->onDataChange = nullptr;
            fonte->setDataset(nullptr);
        }
        m_nota.Qry_NotaFiscal->afterOpen = nullptr;
        m_nota.Linhas.AbreJustificativaNF = nullptr;
        disconnect(&m_nota, nullptr, this, nullptr);
        disconnect(m_nota.Qry_NotaDespacho, nullptr, this, nullptr);
        if (m_justificativa)
            delete m_justificativa.data();
    }

    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (alvo == m_gradeNF && evento->type() == QEvent::FocusIn)
            ExecutaAcao(&m_tela, [this] { entraGradeNF(); });
        if (alvo == m_gradeCubagem && evento->type() == QEvent::FocusIn)
            ExecutaAcao(&m_tela, [this] { entraGradeCubagem(); });
        // The filter only adds to the focus event; the grid still handles it itself.
        return false;
    }

private:
    void monta()
    {
        QWidget* aba = m_tela.TabValores;
        auto* coluna = new QVBoxLayout;
        m_caixaNF = new QGroupBox(QStringLiteral("Notas &Fiscais"), aba);
        m_caixaNF->setObjectName(QStringLiteral("gbNotaFiscal"));
        // Both data sources are children of this object and not of the tab, so they live as long
        // as the callbacks set on them.
        m_fonteNF = new korv::ui::DataSource(m_nota.Qry_NotaFiscal, this);
        m_fonteNF->setObjectName(QStringLiteral("DS_NotaFiscal"));
        m_gradeNF = novaGrade(m_caixaNF, QStringLiteral("DBGrid_NotaFiscal"), m_fonteNF);
        m_gradeNF->setColumns({
            {.fieldName = "NUMERO_NOTAFISCAL", .title = "Número", .alignment = Qt::AlignRight, .titleColor = kTituloObrigatorio},
            {.fieldName = "DATA_NOTAFISCAL", .title = "Data", .titleColor = kTituloObrigatorio, .editMask = "90/90/0000;1;_"},
            {.fieldName = "VALOR_NOTAFISCAL", .title = "Valor ", .titleColor = kTituloObrigatorio},
            {.fieldName = "SERIE_NF", .title = "Série"},
            {.fieldName = "CD_DANFE", .title = "Chave de Acesso"},
            {.fieldName = "DT_INCLUSAO", .title = "Dt.Inclusão"},
            {.fieldName = "TP_COMPLEMENTO", .title = "Compl.", .pickList = {"N", "S"}},
        });
        (new QVBoxLayout(m_caixaNF))->addWidget(m_gradeNF);
        coluna->addWidget(m_caixaNF);

        auto* caixaCubagem = new QGroupBox(QStringLiteral("&Cubagem"), aba);
        caixaCubagem->setObjectName(QStringLiteral("gbCubagem"));
        m_fonteCubagem = new korv::ui::DataSource(m_nota.Qry_Cubagem, this);
        m_fonteCubagem->setObjectName(QStringLiteral("DS_Cubagem"));
        m_gradeCubagem = novaGrade(caixaCubagem, QStringLiteral("DBGrid_Cubagem"), m_fonteCubagem);
        m_gradeCubagem->setColumns({
            {.fieldName = "SIG_CUBAGEM", .title = "Sigla"},
            {.fieldName = "PESO_REAL", .title = "Peso Real", .titleColor = kTituloObrigatorio},
            {.fieldName = "COMPRIMENTO", .title = "Comp.", .titleColor = kTituloObrigatorio},
            {.fieldName = "ALTURA", .title = "Altura", .titleColor = kTituloObrigatorio},
            {.fieldName = "LARGURA", .title = "Largura", .titleColor = kTituloObrigatorio},
            {.fieldName = "QTDE_VOLUME", .title = "Volume", .titleColor = kTituloObrigatorio},
        });
        m_botaoCaixa = new QPushButton(QStringLiteral("..."), caixaCubagem);
        m_botaoCaixa->setObjectName(QStringLiteral("btnCodigoCubagem"));
        m_botaoCaixa->setToolTip(QStringLiteral("Pesquisa de Padrão Cubagem"));
        auto* linhaCubagem = new QHBoxLayout(caixaCubagem);
        linhaCubagem->addWidget(m_gradeCubagem, 1);
        linhaCubagem->addWidget(m_botaoCaixa, 0, Qt::AlignTop);
        coluna->addWidget(caixaCubagem);

        m_obsNFe = new QPlainTextEdit(aba);
        m_obsNFe->setObjectName(QStringLiteral("mmObsNFe"));
        m_obsNFe->setReadOnly(true);
        m_obsNFe->setMaximumHeight(60);
        coluna->addWidget(m_obsNFe);
        // The column is added only to a box layout, where it gets a stretch factor of 2.
        if (auto* layout = qobject_cast<QBoxLayout*>(aba->layout()))
            layout->addLayout(coluna, 2);
    }

    DBGrid* novaGrade(QWidget* pai, const QString& nome, korv::ui::DataSource* fonte)
    {
        auto* grade = new DBGrid(pai);
        grade->setObjectName(nome);
        grade->setDataSource(fonte);
        grade->setAlwaysShowEditor(true);
        grade->setFocusPolicy(Qt::ClickFocus);  // not a tab stop of the form
        return grade;
    }

    void liga()
    {
        m_gradeNF->installEventFilter(this);
        m_gradeCubagem->installEventFilter(this);
        m_gradeNF->onKeyDown = [this](QKeyEvent& tecla) { return teclaNF(tecla); };
        // Replacing the character with a null one cancels the typing while the note is only being
        // viewed.
        m_gradeNF->onKeyPress = [this](QChar& caractere) {
            if (!m_nota.EmEdicao())
                caractere = QChar();
        };
        m_gradeNF->onDblClick = [this] { ExecutaAcao(&m_tela, [this] { duploCliqueNF(); }); };
        // Bound to the selection model the grid has now. Giving a Qt view another model replaces
        // its selection model, and this connection would then no longer fire.
        connect(m_gradeNF->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& atual, const QModelIndex& anterior) { saiColunaNF(atual, anterior); });
        m_gradeCubagem->onKeyDown = [this](QKeyEvent& tecla) { return teclaCubagem(tecla); };
        m_gradeCubagem->onKeyPress = [this](QChar& caractere) {
            if (!m_nota.EmEdicao())
                caractere = QChar();
        };
        AoClicar(m_botaoCaixa, &m_tela, [this] { EditaCodigoCubagem(); });

        m_fonteNF->onStateChange = [this](korv::ui::DataSource&) { estadoNF(); };
        m_fonteNF->onDataChange = [this](korv::ui::DataSource&, korv::db::Field*) { linhaNF(); };
        // Moving to another row and changing data both lead to linhaNF, so the details follow the
        // current row either way.
        connect(m_nota.Qry_NotaFiscal, &Dataset::scrolled, this, [this] { linhaNF(); });
        m_nota.Qry_NotaFiscal->afterOpen = [this](Dataset&) { notasAbertas(); };
        m_fonteCubagem->onDataChange = [this](korv::ui::DataSource&, korv::db::Field*) { linhaCubagem(); };
        connect(m_nota.Qry_Cubagem, &Dataset::scrolled, this, [this] { linhaCubagem(); });
        // The header's state decides whether the lines can be edited, so each change of it is
        // passed on to both grids.
        connect(m_nota.Qry_NotaDespacho, &Dataset::stateChanged, this, [this] { atualizaEstadoND(); });
        m_nota.Linhas.AbreJustificativaNF = [this] { abreJustificativa(); };
    }

    // --- NF grid ---------------------------------------------------------------------------------

    bool teclaNF(QKeyEvent& tecla)
    {
        // True means the key has been dealt with and the grid does not act on it. In a viewed
        // note, Down and Up are swallowed as well.
        if (!m_nota.EmEdicao())
            return teclaDeEdicao(tecla.key());
        Dataset& notas = *m_nota.Qry_NotaFiscal;
        switch (tecla.key()) {
            case Qt::Key_Tab:
                ExecutaAcao(&m_tela, [this, &notas] {
                    // Tab opens the row for editing before the check for a repeated invoice. A
                    // failure to open it is ignored on purpose, so that the check still runs.
                    if (!editandoDataset(notas) && !notas.isEmpty()) {
                        try {
                            notas.edit();
                        } catch (const std::exception&) {
                        }
                    }
                    VerificaNotaFiscalRepetidaND(m_nota, true);
                });
                // Left to the grid, so that Tab still moves to the next cell.
                return false;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter moves to the cubage grid, and teclaCubagem sends it back, so the clerk can
                // go between the two without the mouse.
                if (m_tela.isVisible() && m_gradeCubagem->isEnabled())
                    m_gradeCubagem->setFocus();
                return true;
            case Qt::Key_Down:
                return novaLinhaAbaixo(m_gradeNF, notas);
            case Qt::Key_Delete:
                ExecutaAcao(&m_tela, [&notas] {
                    if (!notas.isEmpty())
                        notas.deleteRecord();
                });
                return true;
            default:
                return false;
        }
    }

    // Down on the last row of a note being entered or changed keeps that row and starts a new
    // one below it; an empty new row is not kept, so Down there does nothing. Elsewhere Down
    // only moves.
    bool novaLinhaAbaixo(korv::ui::DBGrid* grade, Dataset& linhas)
    {
        // With three rows, Down on index 2 starts a new row, while on index 1 the test 1 < 2 holds
        // and the grid simply moves. An empty dataset has no valid index, so 0 is used and a first
        // row is started.
        const int atual = grade->currentIndex().isValid() ? grade->currentIndex().row() : 0;
        if (!linhas.isActive() || (!linhas.isEmpty() && atual < grade->model()->rowCount() - 1))
            return false;
        ExecutaAcao(&m_tela, [grade, &linhas] { novaLinha(grade, linhas); });
        return true;
    }

    // A new row after the current one, posted first; an untouched new row is not followed by
    // another.
    static void novaLinha(korv::ui::DBGrid* grade, Dataset& linhas)
    {
        // The editor is closed before the row is tested and posted; otherwise text still in the
        // open cell would be missed.
        grade->closeEditor(true);
        if (linhas.state() == DatasetState::Insert && linhaVazia(*grade, linhas))
            return;
        if (editandoDataset(linhas))
            linhas.post();
        linhas.append();
    }

    // An empty cubage grid of a note being entered or changed takes a first row as soon as the
    // clerk clicks or tabs into it, so that it can be typed into.
    void entraGradeCubagem()
    {
        Dataset& cubagem = *m_nota.Qry_Cubagem;
        // The state test keeps a row already being entered from being followed by a second one.
        if (m_nota.EmEdicao() && cubagem.isActive() && cubagem.isEmpty() && !editandoDataset(cubagem))
            cubagem.append();
    }


    // Unlike the cubage grid, this one also opens an existing row for editing on entry, not just a
    // first row when there is none. A row already under entry is left as it is.
    void entraGradeNF()
    {
        Dataset& notas = *m_nota.Qry_NotaFiscal;
        if (!m_nota.EmEdicao() || !notas.isActive() || editandoDataset(notas))
            return;
        notas.isEmpty() ? notas.append() : notas.edit();
    }

    void saiColunaNF(const QModelIndex& atual, const QModelIndex& anterior)
    {
        // Only a move to another column of the same row leaves a column; a move to another row
        // has already taken the dataset to that row.
        if (!anterior.isValid() || atual.row() != anterior.row() || atual.column() == anterior.column())
            return;
        // Moving from column 0 to column 1 in the same row runs the exit rule of
        // NUMERO_NOTAFISCAL. The column is copied, so the action below does not depend on the
        // model index.
        const GridColumn coluna = m_gradeNF->column(anterior.column());
        ExecutaAcao(&m_tela, [this, coluna] { SaidaColunaNotaFiscalND(m_nota, coluna.fieldName); });
    }

    // Does nothing while the row has unposted changes. A row with both a note text and an access
    // key gets both: the justification window first, which is not modal, and then the DANFE.
    void duploCliqueNF()
    {
        const Dataset& notas = *m_nota.Qry_NotaFiscal;
        if (editandoDataset(notas) || notas.isEmpty())
            return;
        if (!TextoCampoND(notas, "NOTAS").trimmed().isEmpty())
            abreJustificativa();
        const QString chave = TextoCampoND(notas, "CD_DANFE").trimmed();
        if (!chave.isEmpty())
            ImprimeDANFE(chave, false);
    }

    // Also called by the note itself through Linhas.AbreJustificativaNF. At most one window is
    // kept: an open one is deleted and a new one built.
    void abreJustificativa()
    {
        if (m_justificativa)
            delete m_justificativa.data();
        m_justificativa = new TFJustificativaNotaFiscal(m_nota, &m_tela);
        m_justificativa->show();
        m_justificativa->raise();
    }

    // Reacts to the state of the invoice dataset. The tooltip shows the NOTAS text only while
    // browsing a row, and is removed during typing and when there are no rows.
    void estadoNF()
    {
        const Dataset& notas = *m_nota.Qry_NotaFiscal;
        // The count follows the rows typed and deleted, not only the rows read.
        if (notas.isActive() && !editandoDataset(notas))
            tituloNF();
        m_gradeNF->setToolTip(notas.isActive() && notas.state() == DatasetState::Browse && !notas.isEmpty()
                                  ? TextoCampoND(notas, "NOTAS")
                                  : QString());
    }

    void linhaNF()
    {
        const Dataset& notas = *m_nota.Qry_NotaFiscal;
        if (!notas.isActive() || editandoDataset(notas))
            return;
        // Done before the test for an empty dataset, because whether the total may be typed must
        // also be settled when the note has no invoices.
        if (QWidget* total = m_tela.findChild<QWidget*>(QStringLiteral("DBEdt_NotaFiscal")))
            HabilitaDBEdit(total, ValorTotalNotasDigitavelND(m_nota));
        if (notas.isEmpty())
            return;
        const QString nota = TextoCampoND(notas, "NOTAS");
        if (!nota.isEmpty())
            m_gradeNF->setToolTip(nota);
        // The NF-e information is fetched only for a row that has an access key.
        if (!TextoCampoND(notas, "CD_DANFE").trimmed().isEmpty())
            ExecutaAcao(&m_tela, [this] { m_obsNFe->setPlainText(InformacaoNFeND(m_nota)); });
    }

    void tituloNF()
    {
        // With three rows the title reads "3 Nota(s) Fiscal(is) informada(s)"; the ampersands mark
        // the shortcut letter.
        m_caixaNF->setTitle(QStringLiteral("%1 Nota(s) &Fiscal(is) informada(s)").arg(m_nota.Qry_NotaFiscal->recordCount()));
    }

    // Opening the dataset gives a new count and a new current row, so both displays are refreshed.
    void notasAbertas()
    {
        tituloNF();
        linhaNF();
    }

    // --- Cubage grid ---------------------------------------------------------------------------------

    bool teclaCubagem(QKeyEvent& tecla)
    {
        if (!m_nota.EmEdicao())
            return teclaDeEdicao(tecla.key());
        Dataset& cubagem = *m_nota.Qry_Cubagem;
        switch (tecla.key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (m_tela.isVisible() && m_gradeNF->isEnabled())
                    m_gradeNF->setFocus();
                return true;
            case Qt::Key_Down:
                return novaLinhaAbaixo(m_gradeCubagem, cubagem);
            // Unlike Down, there is no test for the last row; novaLinha still refuses to follow an
            // untouched new row with another.
            case Qt::Key_Insert:
                // Insert starts a row after the current one wherever the cursor is.
                if (cubagem.isActive())
                    ExecutaAcao(&m_tela, [this, &cubagem] { novaLinha(m_gradeCubagem, cubagem); });
                return true;
            case Qt::Key_Delete:
                // Checked first because an empty grid has no row to delete; the key is consumed
                // even then.
                ExecutaAcao(&m_tela, [&cubagem] {
                    if (!cubagem.isEmpty())
                        cubagem.deleteRecord();
                });
                return true;
            default:
                return false;
        }
    }

    // Real weight, cubed weight and volume can be typed only when TotaisCubagemDigitaveisND allows
    // it. Nothing is decided while a row is being typed, so the three fields do not switch in the
    // middle of an entry.
    void linhaCubagem()
    {
        const Dataset& cubagem = *m_nota.Qry_Cubagem;
        if (!cubagem.isActive() || editandoDataset(cubagem))
            return;
        const bool digitaveis = TotaisCubagemDigitaveisND(m_nota);
        for (const char* nome : {"Dbedt_PesoReal", "Dbedt_PesoCubado", "DBEdt_Volume"}) {
            if (QWidget* edit = m_tela.findChild<QWidget*>(QLatin1String(nome)))
                HabilitaDBEdit(edit, digitaveis);
        }
    }

    void EditaCodigoCubagem()
    {
        if (!m_nota.EmEdicao())
            return;
        // The search takes its filter from this global, so the box group is passed as a quoted SQL
        // literal.
        CondicaoPesquisa = literalGrupoCaixa(GrupoCaixaCubagemND(m_nota));
        // Clears the filter on every way out, exceptions included, so that it does not narrow the
        // next search opened elsewhere.
        const auto limpa = qScopeGuard([] { CondicaoPesquisa.clear(); });
        LimpaRetornoPesquisa(1, 2);
        AbrePesquisa(QStringLiteral("TFPesqSimplesCubagem"));
        // A cancelled search leaves the first value empty, and AplicaCaixaCubagemND is then called
        // with two empty texts.
        const bool escolheu = !RetornoPesquisa1.isEmpty();
        AplicaCaixaCubagemND(m_nota, RetornoPesquisa1, escolheu ? RetornoPesquisa2 : QString());
    }

    // --- The note's state ----------------------------------------------------------------------------

    void atualizaEstadoND()
    {
        // Automatic editing, the read-only flag and the button follow the same value, so they
        // cannot disagree. It runs once from the constructor and then at each state change of the
        // header.
        const bool editando = m_nota.EmEdicao();
        m_fonteNF->setAutoEdit(editando);
        m_fonteCubagem->setAutoEdit(editando);
        m_gradeNF->setReadOnly(!editando);
        m_gradeCubagem->setReadOnly(!editando);
        m_botaoCaixa->setEnabled(editando);
    }

    TFCadNotaDespacho& m_tela;
    TNotaDespacho& m_nota;
    QGroupBox* m_caixaNF = nullptr;
    DBGrid* m_gradeNF = nullptr;
    DBGrid* m_gradeCubagem = nullptr;
    QPushButton* m_botaoCaixa = nullptr;
    QPlainTextEdit* m_obsNFe = nullptr;
    korv::ui::DataSource* m_fonteNF = nullptr;
    korv::ui::DataSource* m_fonteCubagem = nullptr;
    // Becomes null by itself when the window is destroyed, by the screen for instance, so the
    // deletes above cannot hit a window that is already gone.
    QPointer<TFJustificativaNotaFiscal> m_justificativa;
};

}  // namespace

void LigaLinhasNotaDespacho(TFCadNotaDespacho& tela)
{
    // No pointer is kept here: the constructor makes the screen the parent, which later deletes
    // the object.
    new LinhasTelaND(tela);
}

void DesligaLinhasNotaDespacho(TFCadNotaDespacho& tela)
{
    // The cast relies on that name being used for no other direct child. If the lines were never
    // connected, nothing is found and the call has no effect.
    if (QObject* linhas = tela.findChild<QObject*>(QStringLiteral("LinhasTelaND"), Qt::FindDirectChildrenOnly))
        static_cast<LinhasTelaND*>(linhas)->desliga();
}
