/*
 * Lets the user type an airline invoice's header, choose its file and run the import. The
 * constructor builds the boxes and wires the buttons; the lookups fill the carrier and the file
 * path. ConfirmarClick then drives the rest: it checks the header, gets a web session, lets the
 * carrier's importer read the lines while the progress bar follows, and opens the check on the
 * staged invoice. The importer's session is the link between staging and check, so the importer
 * stays open until the check has loaded and the sheet has been requested.
 */
#include "payables/tela/UTelaImportaFaturaCia.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "payables/modelo/UImportaFaturaCia.h"
#include "payables/tela/UCadConferencia_FaturaCia.h"
#include "payables/tela/UTelasPagar.h"
#include "platform/ui/DialogHost.h"

TFImportaFaturaCia::TFImportaFaturaCia(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FImportaFaturaCia"));
    setWindowTitle(QStringLiteral("Conferência de Faturas de Transportadora"));
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    // Carrier code and name are made read-only so that they can come only from the lookup; invoice
    // number and path stay open to typing.
    auto edit = [this](const QString& nome, bool leitura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setReadOnly(leitura);
        return e;
    };
    EdtTransp = edit(QStringLiteral("EdtTransp"), true);
    EdtNomeTransp = edit(QStringLiteral("EdtNomeTransp"), true);
    SB_PesqTransp = new QToolButton(this);
    SB_PesqTransp->setObjectName(QStringLiteral("SB_PesqTransp"));
    SB_PesqTransp->setText(QStringLiteral("..."));
    EdtFatura = edit(QStringLiteral("EdtFatura"), false);
    grade->addWidget(new QLabel(QStringLiteral("Transportadora"), this), 0, 0);
    grade->addWidget(EdtTransp, 1, 0);
    grade->addWidget(SB_PesqTransp, 1, 1);
    grade->addWidget(EdtNomeTransp, 1, 2, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Fatura"), this), 0, 4);
    grade->addWidget(EdtFatura, 1, 4);
    MaskPeriodoIni = data(this, QStringLiteral("MaskPeriodoIni"));
    MaskPeriodoFim = data(this, QStringLiteral("MaskPeriodoFim"));
    MaskEmissao = data(this, QStringLiteral("MaskEmissao"));
    MaskVencimento = data(this, QStringLiteral("MaskVencimento"));
    const std::pair<korv::ui::MaskEdit*, const char*> datas[] = {
        {MaskPeriodoIni, "Período Inicial"}, {MaskPeriodoFim, "Período Final"}, {MaskEmissao, "Emissão"}, {MaskVencimento, "Vencimento"}};
    int coluna = 0;
    // Each caption goes in row 2 and its box in row 3 of the same column; the column advances only
    // after both are placed.
    for (const auto& [mascara, legenda] : datas) {
        grade->addWidget(new QLabel(QString::fromUtf8(legenda), this), 2, coluna);
        grade->addWidget(mascara, 3, coluna++);
    }
    EdtArquivo = edit(QStringLiteral("EdtArquivo"), false);
    SB_Arquivo = new QToolButton(this);
    SB_Arquivo->setObjectName(QStringLiteral("SB_Arquivo"));
    SB_Arquivo->setText(QStringLiteral("..."));
    grade->addWidget(new QLabel(QStringLiteral("Arquivo"), this), 4, 0);
    grade->addWidget(EdtArquivo, 5, 0, 1, 4);
    grade->addWidget(SB_Arquivo, 5, 4);
    layout->addLayout(grade);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setValue(0);
    LblContador = new QLabel(QStringLiteral("0/0"), this);
    LblContador->setObjectName(QStringLiteral("LblContador"));
    auto* progresso = new QHBoxLayout;
    progresso->addWidget(ProgressBar, 1);
    progresso->addWidget(LblContador);
    layout->addLayout(progresso);
    auto* botoes = new QHBoxLayout;
    Confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Fechar = new QPushButton(QStringLiteral("Fechar"), this);
    Fechar->setObjectName(QStringLiteral("Fechar"));
    botoes->addStretch();
    botoes->addWidget(Confirmar);
    botoes->addWidget(Fechar);
    layout->addLayout(botoes);

    AoClicar(SB_PesqTransp, this, [this] { SB_PesqTranspClick(); });
    AoClicar(SB_Arquivo, this, [this] { SB_ArquivoClick(); });
    AoClicar(Confirmar, this, [this] { ConfirmarClick(); });
    AoClicar(Fechar, this, [this] { close(); });
}

korv::ui::MaskEdit* TFImportaFaturaCia::data(QWidget* pai, const QString& nome)
{
    auto* mascara = new korv::ui::MaskEdit(MascaraDataPagar, pai);
    mascara->setObjectName(nome);
    return mascara;
}

void TFImportaFaturaCia::SB_PesqTranspClick()
{
    // The lookup hands its choice back through the shared RetornoPesquisa variables, so they are
    // cleared first; otherwise an earlier lookup's answer could be read as this one's.
    LimpaRetornoPesquisa(1, 3);
    AbrePesquisa(QStringLiteral("TFPesqSimplesTransportadora"));
    EdtTransp->setText(RetornoPesquisa1.trimmed());
    EdtNomeTransp->setText(RetornoPesquisa2.trimmed());
}

void TFImportaFaturaCia::SB_ArquivoClick()
{
    const QString arquivo = korv::ui::DialogHost::openFileName(this, QStringLiteral("Arquivo da fatura"), {},
                                                               QStringLiteral("Arquivo CSV (*.csv);;Arquivo Texto (*.txt)"));
    // Cancelling the file dialog gives an empty name, and the path already in the box is then
    // kept.
    if (!arquivo.isEmpty())
        EdtArquivo->setText(arquivo);
}

namespace {

QDate dataDaMascara(const korv::ui::MaskEdit* mascara)
{
    // A blank or impossible date, such as 31/02/2024, gives an invalid QDate; it is passed on in
    // the header for ConfereCabecalho to judge.
    return QDate::fromString(mascara->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

// Runs the import in stages, each ending the method with a message when it fails. The cheap checks
// (header, carrier, path) come before the web session, and nothing is read from the file until all
// of them have passed.
void TFImportaFaturaCia::ConfirmarClick()
{
    const CabecalhoFaturaCia cabecalho{EdtTransp->text().trimmed(), EdtFatura->text().trimmed(), dataDaMascara(MaskPeriodoIni),
                                       dataDaMascara(MaskPeriodoFim), dataDaMascara(MaskEmissao), dataDaMascara(MaskVencimento)};
    if (const QString recusa = TImportaFaturaCia::ConfereCabecalho(cabecalho); !recusa.isEmpty()) {
        MensagemSistema(this, recusa, MB_ICONINFORMATION);
        return;
    }
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    // This first importer is made without a session and dropped at once: it only tells whether the
    // carrier has one. The importer that does the work is made below, when the session is known.
    if (!TImportaFaturaCia::Cria(cabecalho.transportadora, conexao, QString())) {
        MensagemSistema(this, QStringLiteral("Transportadora não esperada!"), MB_ICONINFORMATION);
        return;
    }
    if (EdtArquivo->text().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Selecione o arquivo da fatura!"), MB_ICONINFORMATION);
        return;
    }
    const QString sessao = SessaoWebUsuario();
    if (sessao.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Não foi possível abrir a sessão web da importação."), MB_ICONERROR);
        return;
    }
    std::unique_ptr<TImportaFaturaCia> importador = TImportaFaturaCia::Cria(cabecalho.transportadora, conexao, sessao);
    // Only this importer type has the aviso callback; for the others the cast gives null and
    // nothing is connected.
    if (auto* gol = dynamic_cast<TImportaFaturaCiaGol*>(importador.get()))
        gol->aviso = [this](const QString& texto) { MensagemSistema(this, texto, MB_ICONERROR); };
    try {
        // The file is opened inside the try, so a failure to read it is reported by the same
        // handlers as a failure in the import.
        FonteLinhasFatura fonte = FonteLinhasFatura::DoArquivo(EdtArquivo->text().trimmed());
        const int total = fonte.Total();
        // A Qt progress bar whose minimum and maximum are both 0 shows an endless busy state, so
        // an empty file still gets a maximum of 1.
        ProgressBar->setMaximum(std::max(total, 1));
        ProgressBar->setValue(0);
        LblContador->setText(QStringLiteral("0 / %1").arg(total));
        fonte.avancou = [this, total](int lidas) {
            ProgressBar->setValue(lidas);
            // The label and the event loop are served at every tenth line, which keeps the window
            // painting without slowing each line. With 25 lines the label moves at 10 and 20, and
            // the line after Importa writes the final 25 / 25.
            if (lidas % 10 == 0) {
                LblContador->setText(QStringLiteral("%1 / %2").arg(lidas).arg(total));
                QApplication::processEvents();
            }
        };
        const bool temItens = importador->Importa(fonte, cabecalho);
        LblContador->setText(QStringLiteral("%1 / %2").arg(fonte.Lidas()).arg(total));
        ProgressBar->setValue(0);
        // When Importa answers false the import ends here, before the check screen or the sheet.
        if (!temItens) {
            MensagemSistema(this, QStringLiteral("Método SetAwb() não chamado!"), MB_ICONINFORMATION);
            return;
        }
    } catch (const EImportacaoFaturaCia& erro) {
        ProgressBar->setValue(0);
        MensagemSistema(this, erro.mensagem, MB_ICONERROR);
        return;
    } catch (const std::exception& erro) {
        ProgressBar->setValue(0);
        // What was already staged is discarded before the error is reported.
        importador->DescartaEncenado();
        TrataExcecao(this, erro);
        return;
    }
    // The order matters: the check loads by the importer's session, the sheet is asked of the same
    // importer, and only then is it closed. A refused sheet shows its reason and does not undo the
    // check.
    AbreConferencia(importador->Sessao());
    if (const QString recusa = importador->GeraPlanilhaConferencia(); !recusa.isEmpty())
        MensagemSistema(this, recusa, MB_ICONINFORMATION);
    else
        PedidoRelatorioWeb(importador->LinhasPlanilhaConferencia(), QStringLiteral("PlanConfFatCia"));
    importador->Encerra();
}

// The check loads the staged invoice on a screen of its own, shown while it works.
void TFImportaFaturaCia::AbreConferencia(const QString& sessao)
{
    // The screen has no parent, so this method owns it and deletes it at the end.
    auto* conferencia = new TFCadConferencia_FaturaCia;
    conferencia->show();
    try {
        conferencia->Conferencia().CarregaFaturaCiaImportada(sessao);
    } catch (const std::exception& erro) {
        // A failed load is reported here instead of being passed up, so the screen is still
        // deleted and ConfirmarClick can go on to the sheet.
        TrataExcecao(this, erro);
    }
    delete conferencia;
}
