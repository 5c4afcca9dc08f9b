/*
 * Builds a floating panel over the entry tab that takes a project or id text for the note, and
 * hands it to the document through callbacks. A party exit calls exibe, which opens the panel with
 * the current observation; Ok writes the text into the dataset, while cancelling only closes the
 * panel. The checked radio outlives the closing, because the save reads it later through resposta.
 * A change of the dataset into insert or edit state hides the panel and checks the first radio
 * again, so an answer cannot pass from one note to the next.
 */
#include "dispatch/telas/UCadNotaDespachoProjeto.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "forms/UFuncoesTela.h"

namespace {

// The panel's answers that the save turns into a notice; the first radio asks for the text.
struct RespostaProjetoND {
    const char* nome;
    const char* legenda;
};
// The order counts: the radios are created in this order, exibe and limpa check the first one, and
// resposta takes every later one as a "not given" answer. A new answer of that sort goes after the
// first entry.
const RespostaProjetoND kRespostasProjeto[] = {
    {"RbtnPrjID", "Informar Projeto/ID"},
    {"RdBtnIDnEsp", "ID não especificado"},
    {"RdBtnPrjnEsp", "Projeto  não especificado"},
    {"RBtnIdPrjnEsp", "ID/Projeto  não especificado"},
};

class PainelProjetoND : public QFrame {
public:
    explicit PainelProjetoND(TFCadNotaDespacho& tela) : QFrame(tela.TabLancamento), m_tela(tela)
    {
        setObjectName(QStringLiteral("pnProjetoId"));
        setFrameShape(QFrame::Box);
        // The panel is in no layout and lies over the controls of the tab, which would show
        // through without a filled background.
        setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(this);
        m_titulo = new QLabel(this);
        m_titulo->setObjectName(QStringLiteral("lblProjetoId"));
        m_titulo->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background-color: palette(highlight)"));
        layout->addWidget(m_titulo);
        auto* grupo = new QButtonGroup(this);
        for (const RespostaProjetoND& resposta : kRespostasProjeto) {
            auto* radio = new QRadioButton(QString::fromUtf8(resposta.legenda), this);
            radio->setObjectName(QLatin1String(resposta.nome));
            grupo->addButton(radio);
            layout->addWidget(radio);
            m_radios.push_back(radio);
        }
        m_edit = new QLineEdit(this);
        m_edit->setObjectName(QStringLiteral("EdtProjetoId"));
        // The limit holds for typed text and for the text that exibe puts in.
        m_edit->setMaxLength(30);
        layout->addWidget(m_edit);
        auto* botoes = new QHBoxLayout;
        m_ok = new QPushButton(QStringLiteral("Ok"), this);
        m_ok->setObjectName(QStringLiteral("btnProjetoOk"));
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
        cancelar->setObjectName(QStringLiteral("btnProjetoCancelar"));
        botoes->addWidget(m_ok);
        botoes->addWidget(cancelar);
        layout->addLayout(botoes);
        // Qt shows children together with their parent, so without this explicit hide the panel
        // would appear with its tab.
        hide();

        // The signal comes on Enter and also when the edit loses the focus. Only after Enter does
        // the edit still have it, so the focus goes on to Ok then, and is not pulled back from a
        // control the clerk has clicked.
        connect(m_edit, &QLineEdit::editingFinished, this, [this] {
            if (isVisible() && m_edit->hasFocus())
                foca(m_ok);
        });
        connect(m_ok, &QPushButton::clicked, this, [this] { ExecutaAcao(&m_tela, [this] { okClick(); }); });
        connect(cancelar, &QPushButton::clicked, this, [this] { ExecutaAcao(&m_tela, [this] { cancelarClick(); }); });
    }

    void exibe(const QString& observacao)
    {
        m_titulo->setText(tituloDoPagador());
        m_radios.front()->setChecked(true);
        m_edit->setText(observacao);
        // The size must be settled before the centring, which uses width and height. In a tab of
        // 800 x 600 the centre is (399, 299), so a panel of 300 x 200 goes to (249, 199).
        adjustSize();
        const QRect area = m_tela.TabLancamento->rect();
        move(area.center() - QPoint(width() / 2, height() / 2));
        // Showing comes before the focus, since foca ignores a widget that is not visible.
        show();
        raise();
        foca(m_edit);
    }

    void limpa()
    {
        hide();
        m_radios.front()->setChecked(true);
    }

    // The notice the save mails: the text of a "not given" answer, empty otherwise.
    QString resposta() const
    {
        // Starts at 1 to leave out the radio that asks for the text; with that one checked the
        // result is empty.
        for (std::size_t i = 1; i < m_radios.size(); ++i)
            if (m_radios[i]->isChecked())
                return m_radios[i]->text();
        return QString();
    }

private:
    QString tituloDoPagador() const
    {
        const korv::db::Dataset& nd = *m_tela.Documento().Qry_NotaDespacho;
        const QString pagador = nd.fieldByName(QStringLiteral("CIF_FOB")).asString();
        // CIF_FOB picks the party whose name heads the panel: C the sender, F the recipient, and
        // any other value, an empty one included, the third party. okClick uses the same choice
        // for the focus, so the two must stay in step.
        const QString campo = pagador == QLatin1String("C")   ? QStringLiteral("REM_NOME")
                              : pagador == QLatin1String("F") ? QStringLiteral("DEST_NOME")
                                                              : QStringLiteral("TER_NOME");
        return nd.fieldByName(campo).asString().trimmed();
    }

    void okClick()
    {
        // Blanks alone count as empty; the panel then stays open with the focus back in the edit.
        if (m_edit->text().trimmed().isEmpty()) {
            MensagemSistema(&m_tela, QStringLiteral("Preenchimento de campo obrigatório"), MB_ICONINFORMATION);
            foca(m_edit);
            return;
        }
        TNotaDespacho& nota = m_tela.Documento();
        // The field is written only while the note is being entered or changed; the panel closes
        // in either case.
        if (nota.EmEdicao())
            nota.Qry_NotaDespacho->fieldByName(QStringLiteral("OBS_DESTINARIO")).setAsString(m_edit->text());
        // Hidden before the focus is set, because Qt moves the focus by itself when the widget
        // holding it disappears.
        hide();
        const QString pagador = nota.Qry_NotaDespacho->fieldByName(QStringLiteral("CIF_FOB")).asString();
        const QString nome = pagador == QLatin1String("C")   ? QStringLiteral("DbEdt_RemNome")
                             : pagador == QLatin1String("F") ? QStringLiteral("DbEdt_DestNome")
                                                             : QStringLiteral("DBEdt_NomeTer");
        foca(m_tela.findChild<QWidget*>(nome));
    }

    void cancelarClick()
    {
        hide();
        foca(m_tela.findChild<QWidget*>(QStringLiteral("DbEdt_ClienteDest")));
    }

    // Tolerates null, so callers can pass the result of findChild directly. A disabled target, or
    // one on a tab that is not shown, leaves the focus where it is.
    void foca(QWidget* alvo)
    {
        if (alvo && m_tela.isVisible() && alvo->isEnabled() && alvo->isVisible())
            alvo->setFocus();
    }

    TFCadNotaDespacho& m_tela;
    QLabel* m_titulo = nullptr;
    std::vector<QRadioButton*> m_radios;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace

void LigaProjetoIdND(TFCadNotaDespacho& tela)
{
    auto* painel = new PainelProjetoND(tela);
    TNotaDespacho& nota = tela.Documento();
    nota.Partes.Tela.exibeProjetoId = [painel](const QString& observacao) { painel->exibe(observacao); };
    // False also while another tab covers an open panel, unlike the test installed for the save
    // below.
    nota.Partes.Tela.projetoIdVisivel = [painel] { return painel->isVisible(); };
    // Every note being entered or changed starts without an answer.
    QObject::connect(nota.Qry_NotaDespacho, &korv::db::Dataset::stateChanged, painel, [painel](korv::db::DatasetState estado) {
        if (estado == korv::db::DatasetState::Insert || estado == korv::db::DatasetState::Edit)
            painel->limpa();
    });
    // Open on the screen, whichever tab is shown.
    nota.Gravacao.painelProjetoVisivel = [&tela, painel](TNotaDespacho&) {
        // isHidden is about the panel's own state, so it stays false when the panel is open on a
        // tab in the background.
        return tela.isVisible() && !painel->isHidden();
    };
    nota.Gravacao.respostaProjetoId = [painel](TNotaDespacho&) { return painel->resposta(); };
}
