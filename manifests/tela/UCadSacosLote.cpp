/*
 * Takes bag numbers from a workbook and gives them one chosen status through a single call to the
 * database. The file picker or typing fills the path, the radio buttons decide the status letter,
 * and Executar runs the rest in order: read the workbook, collect the numbers, join them into an
 * array, call the stored function. Reading runs on the interface thread, so progress is shown by
 * handling pending events between cells. Only workbook errors are caught here; a database error
 * passes up to the caller.
 */
#include "manifests/tela/UCadSacosLote.h"

#include <QCoreApplication>
#include <cmath>
#include <optional>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/office/Planilha.h"
#include "platform/ui/DialogHost.h"

namespace {

// The workbook last chosen for this screen in this run.
QString& ultimoArquivo()
{
    // The static outlives the form, which is deleted on close, so the next opening can offer the
    // path again. Only a path picked in the file dialog is kept, not one typed in the box.
    static QString arquivo;
    return arquivo;
}

// Counted from zero: 'A' + 25 gives 'Z', and one more would no longer be a letter.
constexpr int kUltimaColuna = 25;  // Z: columns are named by one letter

// Accepts numeric cells and text that parses as a number, if whole and from 0 to 2147483647. Text
// "12.0" gives 12, while 12.5, -3 and "abc" give no value.
std::optional<int> inteiroDaCelula(const korv::office::Celula& celula)
{
    bool ok = false;
    const double valor = celula.tipo == korv::office::Celula::Tipo::Numero ? (ok = true, celula.numero)
                                                                         : celula.texto.trimmed().toDouble(&ok);
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined.
    if (!ok || valor != std::floor(valor) || valor < 0 || valor > 2147483647.0)
        return std::nullopt;
    return int(valor);
}

}  // namespace

TFCadSacosLote::TFCadSacosLote(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadSacosLote"));
    setWindowTitle(QStringLiteral("Manutenção de Cadastro de Sacos Coletor em Lote"));
    // The form must be created with new, and pointers to it are dead once it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Informe o Arquivo a ser importado"), this));
    auto* linha = new QHBoxLayout;
    layout->addLayout(linha);
    CbArq = new QComboBox(this);
    CbArq->setObjectName(QStringLiteral("CbArq"));
    CbArq->setEditable(true);
    CbArq->setMinimumWidth(360);
    if (!ultimoArquivo().isEmpty())
        CbArq->setEditText(ultimoArquivo());
    linha->addWidget(CbArq, 1);
    SB_PesqArquivo = new QToolButton(this);
    SB_PesqArquivo->setObjectName(QStringLiteral("SB_PesqArquivo"));
    SB_PesqArquivo->setText(QStringLiteral("..."));
    linha->addWidget(SB_PesqArquivo);

    rg_Flag_ = new QGroupBox(QStringLiteral("Status do Saco Coletor"), this);
    rg_Flag_->setObjectName(QStringLiteral("rg_Flag_"));
    auto* status = new QHBoxLayout(rg_Flag_);
    RbAtivo = new QRadioButton(QStringLiteral("Ativo"), rg_Flag_);
    RbInativo = new QRadioButton(QStringLiteral("Inativo"), rg_Flag_);
    RbPerdido = new QRadioButton(QStringLiteral("Perdido"), rg_Flag_);
    RbAtivo->setObjectName(QStringLiteral("RbAtivo"));
    RbInativo->setObjectName(QStringLiteral("RbInativo"));
    RbPerdido->setObjectName(QStringLiteral("RbPerdido"));
    RbAtivo->setChecked(true);
    for (QRadioButton* botao : {RbAtivo, RbInativo, RbPerdido})
        status->addWidget(botao);
    layout->addWidget(rg_Flag_);

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    layout->addWidget(lblMsg);
    ExecutarBtn = new QPushButton(QStringLiteral("Executar"), this);
    ExecutarBtn->setObjectName(QStringLiteral("ExecutarBtn"));
    layout->addWidget(ExecutarBtn);

    AoClicar(SB_PesqArquivo, this, [this] { SB_PesqArquivoClick(); });
    AoClicar(ExecutarBtn, this, [this] { ExecutarBtnClick(); });
}

QString TFCadSacosLote::statusEscolhido() const
{
    return RbInativo->isChecked() ? QStringLiteral("I") : RbPerdido->isChecked() ? QStringLiteral("P") : QStringLiteral("A");
}

// Duplicates are kept. With A2 = 10, A3 = "x", A4 = 12 and B2 empty the result is 10, 12: the text
// is skipped without ending column A, and the empty B2 stops the search before column C.
std::vector<int> TFCadSacosLote::NumerosDosSacos(const korv::office::Planilha& planilha,
                                                 const std::function<void(const QString&)>& lendo)
{
    std::vector<int> numeros;
    for (int coluna = 0; coluna <= kUltimaColuna; ++coluna) {
        if (coluna > 0 && planilha.celula(1, coluna).vazia())
            break;
        const QChar letra(u'A' + coluna);
        for (int linha = 1; linha < planilha.linhas() && !planilha.celula(linha, coluna).vazia(); ++linha) {
            // Cells that are later skipped are reported too. Indexes count from zero, so row 1 of
            // column 2 is told as "C2".
            if (lendo)
                lendo(QStringLiteral("%1%2").arg(letra).arg(linha + 1));
            if (const auto numero = inteiroDaCelula(planilha.celula(linha, coluna)))
                numeros.push_back(*numero);
        }
    }
    return numeros;
}

void TFCadSacosLote::SB_PesqArquivoClick()
{
    const QString arquivo = korv::ui::DialogHost::openFileName(this, QStringLiteral("Selecione o arquivo de importação"),
                                                               {}, QStringLiteral("Arquivos do Excel (*.xls *.xlsx)"));
    if (arquivo.isEmpty())
        return;
    ultimoArquivo() = arquivo;
    CbArq->setEditText(arquivo);
}

void TFCadSacosLote::ExecutarBtnClick()
{
    const QString arquivo = CbArq->currentText().trimmed();
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return;
    lblMsg->setText(QStringLiteral("Lendo planilha..."));
    try {
        const korv::office::Planilha planilha = korv::office::LePlanilha(arquivo);
        int lidas = 0;
        const std::vector<int> numeros = NumerosDosSacos(planilha, [this, &lidas](const QString& celula) {
            // The label changes at cells 1, 501, 1001 and so on. User input is held back while
            // events are handled, so a second click on Executar cannot start another run inside
            // this one.
            if (++lidas % 500 == 1) {
                lblMsg->setText(QStringLiteral("Lendo célula %1...").arg(celula));
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        });
        // Numbers 10 and 12 travel as "{10,12}". They are plain digits, so no element needs
        // quoting, and an empty list becomes "{}", a valid empty array.
        QStringList lista;
        lista.reserve(qsizetype(numeros.size()));
        for (int n : numeros)
            lista << QString::number(n);
        // One call for the whole list: the numbers travel as one bound array.
        FDMDataBase->ADODatabase->queryValue(
            QStringLiteral("select dbo.stored_sacos_status_lote(cast(:numeros as integer[]), :flag)"),
            {QStringLiteral("{%1}").arg(lista.join(u',')), statusEscolhido()});
    } catch (const korv::office::ErroPlanilha& erro) {
        lblMsg->clear();
        MensagemSistema(this, QStringLiteral("Ocorreu o seguinte erro: %1\rPor favor verifique.").arg(erro.texto()),
                        MB_ICONERROR | MB_TOPMOST);
        return;
    }
    // The value returned by the call is not read, so the message tells that the run ended and not
    // how many bags changed.
    MensagemSistema(this, QStringLiteral("Processo concluído."), MB_ICONINFORMATION);
    lblMsg->clear();
}
