/*
 * Requests a finished workbook from the web service, corrects a heading in it and opens it.
 * ImprimirClick drives the whole path: it normalises the value limits, gets a web session, has
 * linhasPedido build the request lines, downloads the file, passes it through FormataPlanilhaGrupo
 * and only then opens it. The helpers in the namespace and FormataPlanilhaGrupo do not depend on
 * the form, which supplies the filters and shows the progress.
 */
#include "management/telas/URelPerformanceGrupo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/office/ModeloXlsx.h"
#include "platform/office/Planilha.h"

namespace performance_grupo {

// The group comes as the combo's text and is cut at the first dash: "12 - Norte" gives "12 " with
// its blank. Without a dash indexOf answers -1 and left keeps the whole text. An empty group
// leaves its line out altogether.
QStringList linhasPedido(const QDate& inicio, const QDate& fim, const QString& grupo, bool somentePagas,
                         const QString& valorInicial, const QString& valorFinal, const QString& sessao)
{
    QStringList linhas{QStringLiteral("dtini=") + inicio.toString(QStringLiteral("dd/MM/yyyy")),
                       QStringLiteral("dtfim=") + fim.toString(QStringLiteral("dd/MM/yyyy"))};
    if (!grupo.isEmpty())
        linhas << QStringLiteral("grupofat=") + grupo.left(grupo.indexOf(QLatin1Char('-')));
    linhas << (somentePagas ? QStringLiteral("spagas=S") : QStringLiteral("spagas=N"))
           << QStringLiteral("vlini=") + valorInicial << QStringLiteral("vlfim=") + valorFinal
           << QStringLiteral("session=") + sessao;
    return linhas;
}

// Only a whole number passes, and it is returned as typed: "250" stays, while "10,50", "abc" and
// an empty text give the default.
QString valorOuPadrao(const QString& texto, const QString& padrao)
{
    bool inteiro = false;
    texto.toLongLong(&inteiro);
    return inteiro ? texto : padrao;
}

}  // namespace performance_grupo

void FormataPlanilhaGrupo(const QString& arquivo)
{
    korv::office::ModeloXlsx pasta(arquivo);
    const std::vector<QString> abas = pasta.abas();
    // Checked before anything is changed, so a workbook that is refused stays on disk as it was
    // downloaded.
    if (abas.size() < 3)
        throw korv::office::ErroPlanilha(QStringLiteral("A planilha da performance por grupo tem menos de três abas."));
    constexpr int kColunaC = 3;
    for (int i = 0; i < 3; ++i) {
        const QString& aba = abas[size_t(i)];
        // A cell in column C that reads exactly "-1" gets the heading text, on whatever row it
        // stands. Only the first three sheets are gone through.
        for (int linha = 1, ultima = pasta.ultimaLinha(aba); linha <= ultima; ++linha)
            if (pasta.leCelula(aba, linha, kColunaC) == QLatin1String("-1"))
                pasta.escreveCelula(aba, linha, kColunaC, QStringLiteral("Vl.Líquido"));
    }
    pasta.grava(arquivo);
}

TFRelPerformance_Grupo::TFRelPerformance_Grupo(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FRelPerformance_Grupo"));
    setWindowTitle(QStringLiteral("Performance por Grupo"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // Closing the form deletes it, so it has to be created with new, and pointers to it do not
    // outlive the close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    auto* grade = new QGridLayout(periodo);
    DataInicio = new QDateEdit(periodo);
    DataInicio->setObjectName(QStringLiteral("DataInicio"));
    DataFim = new QDateEdit(periodo);
    DataFim->setObjectName(QStringLiteral("DataFim"));
    for (QDateEdit* d : {DataInicio, DataFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    grade->addWidget(new QLabel(QStringLiteral("Data Inicial"), periodo), 0, 0);
    grade->addWidget(DataInicio, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Data Final"), periodo), 0, 2);
    grade->addWidget(DataFim, 0, 3);
    layout->addWidget(periodo);

    auto* filtros = new QGridLayout;
    edtVlIni = new QLineEdit(QStringLiteral("0"), this);
    edtVlIni->setObjectName(QStringLiteral("edtVlIni"));
    edtVlFim = new QLineEdit(QStringLiteral("9999999"), this);
    edtVlFim->setObjectName(QStringLiteral("edtVlFim"));
    filtros->addWidget(new QLabel(QStringLiteral("Valor Inicial"), this), 0, 0);
    filtros->addWidget(edtVlIni, 0, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Valor Final"), this), 0, 2);
    filtros->addWidget(edtVlFim, 0, 3);
    cbGrupoFat = new QComboBox(this);
    cbGrupoFat->setObjectName(QStringLiteral("cbGrupoFat"));
    filtros->addWidget(new QLabel(QStringLiteral("Grupo de Faturamento"), this), 1, 0);
    filtros->addWidget(cbGrupoFat, 1, 1, 1, 3);
    ckpagas = new QCheckBox(QStringLiteral("Exibir apenas Faturas Pagas"), this);
    ckpagas->setObjectName(QStringLiteral("ckpagas"));
    filtros->addWidget(ckpagas, 2, 0, 1, 4);
    layout->addLayout(filtros);
    Pgbar = new QProgressBar(this);
    Pgbar->setObjectName(QStringLiteral("Pgbar"));
    Pgbar->setRange(0, 100);
    Pgbar->setValue(0);
    layout->addWidget(Pgbar);
    // Sets Imprimir and Sair, so the click can be connected only after it. FormCreate comes last
    // because it fills the date boxes and the combo created above.
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    FormCreate();
}

void TFRelPerformance_Grupo::FormCreate()
{
    DataFim->setDate(QDate::currentDate());
    DataInicio->setDate(QDate::currentDate().addDays(-30));
    // The text joins code and description with a dash, which linhasPedido relies on to get the
    // code back. With no groups the index is -1 and the current text is empty.
    for (QueryPtr grupos = ExecutaSql(QStringLiteral("select cod_grupo_faturamento, ds_grupofaturamento "
                                                     "from dbo.grupofaturamento order by cod_grupo_faturamento"));
         !grupos->eof(); grupos->next())
        cbGrupoFat->addItem(grupos->field(0).asString() + QStringLiteral(" - ") + grupos->field(1).asString());
    cbGrupoFat->setCurrentIndex(cbGrupoFat->count() > 0 ? 0 : -1);
}

void TFRelPerformance_Grupo::ImprimirClick()
{
    // The corrected limits are written back to the boxes, so the user sees the values that are
    // really sent.
    edtVlIni->setText(performance_grupo::valorOuPadrao(edtVlIni->text(), QStringLiteral("0")));
    edtVlFim->setText(performance_grupo::valorOuPadrao(edtVlFim->text(), QStringLiteral("9999999")));
    CursorEspera espera;
    Imprimir->setEnabled(false);
    Pgbar->setValue(0);
    Pgbar->setFormat(QStringLiteral("%p%"));
    // Enables the button again on each way out: the two early returns, the normal end, and an
    // exception such as the one FormataPlanilhaGrupo throws.
    const auto reabilita = qScopeGuard([this] { Imprimir->setEnabled(true); });
    const QString sessao = SessaoWebUsuario();
    if (sessao.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Não foi possível abrir a sessão web do relatório; tente de novo."),
                        MB_ICONERROR);
        return;
    }
    const QStringList linhas = performance_grupo::linhasPedido(DataInicio->date(), DataFim->date(), cbGrupoFat->currentText(),
                                                               ckpagas->isChecked(), edtVlIni->text(), edtVlFim->text(), sessao);
    const QString arquivo = ArquivoRelatorioGeral(QStringLiteral("PerfGrupo"), QStringLiteral("xlsx"));
    QString erro;
    if (!BaixaArquivoProgresso(UrlBaseWeb + UrlRelatorioGeral + QStringLiteral("perforgrupo"), &linhas, arquivo, &erro)) {
        MensagemSistema(this, QStringLiteral("Não foi possível obter a planilha: ") + erro, MB_ICONERROR);
        return;
    }
    Pgbar->setValue(100);
    Pgbar->setFormat(QStringLiteral("Por favor aguarde, formatando valores...."));
    // The formatting runs in this same thread and holds up the event loop, so the new text is
    // painted at once instead of waiting until the work is over.
    Pgbar->repaint();
    // Has to come after the download and before the opening, since it rewrites the same file in
    // place.
    FormataPlanilhaGrupo(arquivo);
    Pgbar->setFormat(QStringLiteral("Pronto."));
    AbrePlanilhaNoPrograma(arquivo);
}
