/*
 * Builds a stay-on-top window for quotations with an informed freight: a document part above and a
 * group of fee values below, each with entry fields over a list. The constructor creates every
 * control, reads the document type's description from the database once, and links the buttons
 * last. A click leads to the file choice, whose result reaches the screen only as text in the path
 * field; the file itself is not opened or read here.
 */
#include "pickups/tela/UCadCotacaoFreteInformado.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DialogHost.h"

namespace {

// The list belongs to its parent widget, which deletes it. The number of headings sets the number
// of columns, and rows are shown flat, without expand arrows. The object name is read as Latin-1,
// so keep it plain ASCII.
QTreeWidget* criaLista(QWidget* pai, const char* nome, const QStringList& colunas)
{
    auto* lista = new QTreeWidget(pai);
    lista->setObjectName(QLatin1String(nome));
    lista->setRootIsDecorated(false);
    lista->setHeaderLabels(colunas);
    return lista;
}

QPushButton* criaBotao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(QLatin1String(nome));
    return botao;
}

}  // namespace

TFCadCotacaoFreteInformado::TFCadCotacaoFreteInformado(QWidget* parent)
    : korv::ui::Form(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FCadCotacaoFreteInformado"));
    setWindowTitle(QStringLiteral("Cotação com Frete Informado"));
    auto* raiz = new QVBoxLayout(this);

    // The proof of an informed freight is the document type without a number of its own.
    const korv::db::Variant tipo = ConsultaValor(QStringLiteral("select desc_docto from dbo.docto_diversos where id_docto = 0"));
    // Created without a parent: it gets its owner only when added to the outer layout below.
    auto* arquivo = new QGridLayout;
    arquivo->addWidget(new QLabel(QStringLiteral("Tipo de Documento"), this), 0, 0);
    // A null description gives an empty label instead of stopping the screen from opening.
    LblTipoDocumento = new QLabel(tipo.isNull() ? QString() : tipo.toString(), this);
    LblTipoDocumento->setObjectName(QStringLiteral("LblTipoDocumento"));
    arquivo->addWidget(LblTipoDocumento, 0, 1, 1, 2);
    arquivo->addWidget(new QLabel(QStringLiteral("Informe o arquivo a ser vinculado:"), this), 1, 0, 1, 3);
    EdtArquivo = new QLineEdit(this);
    EdtArquivo->setObjectName(QStringLiteral("EdtArquivo"));
    BtnLoc = criaBotao(this, "BtnLoc", QStringLiteral("..."));
    AdicionarComprovante = criaBotao(this, "AdicionarComprovante", QStringLiteral("Adicionar"));
    arquivo->addWidget(EdtArquivo, 2, 0);
    arquivo->addWidget(BtnLoc, 2, 1);
    arquivo->addWidget(AdicionarComprovante, 2, 2);
    raiz->addLayout(arquivo);
    LstArquivos = criaLista(this, "LstArquivos", {QStringLiteral("Tipo de Documento"), QStringLiteral("Arquivo"), QStringLiteral("Data"),
                                                  QStringLiteral("Responsável")});
    raiz->addWidget(LstArquivos);

    GbValores = new QGroupBox(QStringLiteral("Valores Informados"), this);
    GbValores->setObjectName(QStringLiteral("GbValores"));
    // Passing the group box installs this grid as its layout, so only the box has to be added to
    // the outer layout.
    auto* valores = new QGridLayout(GbValores);
    EdtTipoTaxa = new QLineEdit(GbValores);
    EdtTipoTaxa->setObjectName(QStringLiteral("EdtTipoTaxa"));
    EdtValorTaxa = new QLineEdit(GbValores);
    EdtValorTaxa->setObjectName(QStringLiteral("EdtValorTaxa"));
    AdicionarTaxa = criaBotao(GbValores, "AdicionarTaxa", QStringLiteral("Adicionar"));
    valores->addWidget(new QLabel(QStringLiteral("Tipo de Taxa"), GbValores), 0, 0);
    valores->addWidget(new QLabel(QStringLiteral("Valor da Taxa"), GbValores), 0, 1);
    valores->addWidget(EdtTipoTaxa, 1, 0);
    valores->addWidget(EdtValorTaxa, 1, 1);
    valores->addWidget(AdicionarTaxa, 1, 2);
    LstTaxas = criaLista(GbValores, "LstTaxas", {QStringLiteral("Tipo de Taxa"), QStringLiteral("Valor"), QStringLiteral("Data"),
                                                 QStringLiteral("Responsável")});
    // Row 2, column 0, one row high and three columns wide: the list lies under both fields and
    // the button.
    valores->addWidget(LstTaxas, 2, 0, 1, 3);
    raiz->addWidget(GbValores);

    // Must come after the three buttons are created, since the loop reads their pointers.
    for (QPushButton* botao : {BtnLoc, AdicionarComprovante, AdicionarTaxa})
        AoClicar(botao, this, [this] { EscolheArquivo(); });
}

void TFCadCotacaoFreteInformado::EscolheArquivo()
{
    const QString arquivo = korv::ui::DialogHost::openFileName(JanelaPrincipal(), QStringLiteral("Abrir"), QString(),
                                                               QStringLiteral("Todos os Arquivos (*)"));
    // An empty result keeps the path already in the field; otherwise the chosen one replaces it,
    // typed text included.
    if (!arquivo.isEmpty())
        EdtArquivo->setText(arquivo);
}
