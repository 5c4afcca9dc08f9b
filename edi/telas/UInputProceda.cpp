/*
 * Collects the settings of an import in a modal form and turns them into one
 * TOpcoesImportacaoNotfis. The constructor creates the widgets, presets the pick-up group, fills
 * the two combos from the database and wires the buttons. Until the end the entries live in the
 * widgets alone: lookups write into edit fields, and the two lists grow by typing or from a text
 * file. BtnContinuarClick reads them, checks the numbers, looks for a missing payer in the pick-up
 * order and stores the result before accepting. A caller turns on the optional check boxes before
 * showing the form and reads Opcoes() after it.
 */
#include "edi/telas/UInputProceda.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/office/Codificacao.h"
#include "platform/ui/DialogHost.h"

namespace {

// With soDigitos the validator lets through digits and "/", so a text such as "12/3" can still be
// typed; whoever needs a number has to pass the text through Inteiro, which refuses it.
QLineEdit* Edicao(QWidget* pai, const char* nome, bool soDigitos)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    if (soDigitos)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]*")), edit));
    return edit;
}

// autoDefault is off because Enter in a dialog would otherwise press a button, while in edtNF
// Enter has to add the typed entry to the list.
QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(QLatin1String(nome));
    botao->setAutoDefault(false);
    return botao;
}

// An empty list gives no value instead of an empty QStringList, so the options tell "nothing was
// listed" apart from a filter; a filter that is present has at least one entry.
std::optional<QStringList> ItensDaLista(const QListWidget* lista)
{
    if (lista->count() == 0)
        return std::nullopt;
    QStringList itens;
    for (int i = 0; i < lista->count(); ++i)
        itens << lista->item(i)->text();
    return itens;
}

// The text's whole number without leading zeros; nothing when it is not one.
std::optional<QString> Inteiro(const QString& texto)
{
    bool ok = false;
    // Parsed as 64 bits so that a number too big for an int is seen and refused instead of
    // wrapping: " 0042 " gives "42", "2147483648" gives nothing. Empty text fails too, so callers
    // that allow a blank field test for it first. A result therefore always fits a later toInt().
    const qlonglong valor = texto.trimmed().toLongLong(&ok);
    if (!ok || valor < 0 || valor > 2147483647)
        return std::nullopt;
    return QString::number(valor);
}

// The comparison is on the whole text, so "12" and "12 " count as two entries.
void AdicionaUnico(QListWidget* lista, const QString& texto)
{
    if (lista->findItems(texto, Qt::MatchExactly).isEmpty())
        lista->addItem(texto);
}

}  // namespace

TFInputProceda::TFInputProceda(QWidget* parent) : korv::ui::DialogForm(parent)
{
    // Has to come first: the widget pointers have no value until montaTela assigns them, and
    // everything below uses them.
    montaTela();
    edtGrpCol->setText(QString::number(GrupoEmpresaLogado));
    carregaListas();
    connect(btnContinuar, &QPushButton::clicked, this, [this] { BtnContinuarClick(); });
    connect(btnIncluiNF, &QPushButton::clicked, this, [this] { IncluiNF(); });
    for (QLineEdit* edit : {edtNF, edtRom, edtServico})
        connect(edit, &QLineEdit::returnPressed, this, [this] { IncluiNF(); });
    connect(btnIncluiRom, &QPushButton::clicked, this, [this] { IncluiRomaneio(); });
    // Deleting a QListWidgetItem also takes it out of its list. selectedItems() returns a separate
    // list of pointers, so the deletions do not disturb the loop over it.
    connect(btnRetiraNF, &QPushButton::clicked, this, [this] { qDeleteAll(lstNFs->selectedItems()); });
    connect(btnRetiraRom, &QPushButton::clicked, this, [this] { qDeleteAll(lstROMs->selectedItems()); });
    connect(btnLimpaNF, &QPushButton::clicked, lstNFs, &QListWidget::clear);
    connect(btnLimpaRom, &QPushButton::clicked, lstROMs, &QListWidget::clear);
    connect(btnPlanilhaNF, &QPushButton::clicked, this, [this] { carregaArquivo(lstNFs); });
    connect(btnPlanilhaRom, &QPushButton::clicked, this, [this] { carregaArquivo(lstROMs); });
    // The payer and shipper fields are read-only, so the clerk fills them through the lookup. Its
    // answer replaces the old text even when it is empty, which is also how a chosen customer is
    // taken out again.
    connect(btnPagador, &QPushButton::clicked, this,
            [this] { edtPagador->setText(AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"))); });
    connect(btnRemetente, &QPushButton::clicked, this,
            [this] { EdtRemetente->setText(AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"))); });
    connect(btnRol, &QPushButton::clicked, this, [this] { PesquisaRol(); });
    connect(btnServico, &QPushButton::clicked, this, [this] { PesquisaServico(); });
}

// The service of a manifest entry, from the services of the payer typed (the filter can be
// changed in the lookup); a cancelled lookup leaves "0".
void TFInputProceda::PesquisaServico()
{
    // The lookup answers through the shared RetornoPesquisa variables. They are emptied first so
    // that a value left by an earlier lookup is not taken for this one's choice.
    LimpaRetornoPesquisa(1, 2);
    TFPesqComplexa* pesquisa = TFPesqComplexa::CriaPesqComplexa(this, ConfigPesquisaServicos());
    pesquisa->DefineEditsVisiveis(kRotulosPesquisaServicos);
    pesquisa->MostraFiltro1(true);
    pesquisa->edtFiltro1()->setText(edtPagador->text().trimmed());
    MostraFormulario(pesquisa, true);
    edtServico->setText(RetornoPesquisa1.trimmed().isEmpty() ? QStringLiteral("0") : RetornoPesquisa1.trimmed());
}

// The manifest the new notes go into, from the manifest lookup (group and number); a cancelled
// lookup empties both.
void TFInputProceda::PesquisaRol()
{
    // AbrePesquisa returns the group, while the number has to be fetched from RetornoPesquisa2
    // before another lookup changes it. The number is read only when there is a group, so the two
    // fields are filled or emptied together.
    edtGrpROL->setText(AbrePesquisa(QStringLiteral("TFPesqComplexaRomaneio")));
    EdtNumRol->setText(edtGrpROL->text().isEmpty() ? QString() : RetornoPesquisa2);
}

// Creates the widgets from top to bottom in the order the clerk sees them, since each layout shows
// its rows in the order they are added. The local lambdas take the member pointers by reference
// and assign them, so a member passed to them is usable only after the call.
void TFInputProceda::montaTela()
{
    setObjectName(QStringLiteral("TFInputProceda"));
    setWindowTitle(QStringLiteral("Korvelta Cargas Aéreas"));
    auto* principal = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    EdtND = Edicao(this, "EdtND", true);
    campos->addRow(QStringLiteral("Número da próxima Nota de Despacho :"), EdtND);
    auto* coleta = new QHBoxLayout;
    EdtColeta = Edicao(this, "EdtColeta", true);
    EdtColeta->setToolTip(QStringLiteral("Informe o Número da Coleta"));
    edtGrpCol = Edicao(this, "edtGrpCol", true);
    edtGrpCol->setToolTip(QStringLiteral("Informe o Grupo da Coleta"));
    edtGrpCol->setMaximumWidth(60);
    coleta->addWidget(EdtColeta, 1);
    coleta->addWidget(edtGrpCol);
    campos->addRow(QStringLiteral("Número da Ordem de Coleta ( se houver ) :"), coleta);
    cbConteudo = new QComboBox(this);
    cbConteudo->setObjectName(QStringLiteral("cbConteudo"));
    campos->addRow(QStringLiteral("Conteúdo a ser informado :"), cbConteudo);
    cbEmbalagem = new QComboBox(this);
    cbEmbalagem->setObjectName(QStringLiteral("cbEmbalagem"));
    campos->addRow(QStringLiteral("Embalagem a ser informada :"), cbEmbalagem);
    // Adds a row with a read-only field and its "..." button; the field is read-only so that its
    // content comes from the customer lookup and not from free typing.
    auto parte = [this, campos](QLineEdit*& edit, QPushButton*& botao, const char* nomeEdit, const char* nomeBotao,
                                const QString& rotulo) {
        auto* linha = new QHBoxLayout;
        edit = Edicao(this, nomeEdit, true);
        edit->setReadOnly(true);
        botao = Botao(this, nomeBotao, QStringLiteral("..."));
        linha->addWidget(edit, 1);
        linha->addWidget(botao);
        campos->addRow(rotulo, linha);
    };
    parte(edtPagador, btnPagador, "edtPagador", "btnPagador", QStringLiteral("Pagador a ser Aplicado:"));
    parte(EdtRemetente, btnRemetente, "EdtRemetente", "btnRemetente", QStringLiteral("Importar apenas do Remetente:"));
    principal->addLayout(campos);

    // Makes the frame, the list and its four buttons, but returns the layout and the button row
    // without joining them. The caller does that, because its own entry fields go above the
    // buttons and the list below them.
    auto lista = [this, principal](const QString& titulo, QListWidget*& lst, const char* nome, QPushButton*& inclui,
                                   QPushButton*& retira, QPushButton*& limpa, QPushButton*& planilha,
                                   const char* prefixo) {
        auto* caixa = new QGroupBox(titulo, this);
        auto* layout = new QVBoxLayout(caixa);
        lst = new QListWidget(caixa);
        lst->setObjectName(QLatin1String(nome));
        lst->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Top to bottom with wrapping: once the 90 pixels of height are full, the entries continue
        // in a second column.
        lst->setFlow(QListView::TopToBottom);
        lst->setWrapping(true);
        lst->setMaximumHeight(90);
        auto* botoes = new QHBoxLayout;
        // The object names are built from the prefix: "NF" gives btnIncluiNF, btnRetiraNF,
        // btnLimpaNF and btnPlanilhaNF. The Latin-1 buffers are temporaries that last only for the
        // call, which is enough because Botao turns the name into a QString at once.
        const QString p = QLatin1String(prefixo);
        inclui = Botao(caixa, (QStringLiteral("btnInclui") + p).toLatin1().constData(), QStringLiteral("+"));
        retira = Botao(caixa, (QStringLiteral("btnRetira") + p).toLatin1().constData(), QStringLiteral("-"));
        limpa = Botao(caixa, (QStringLiteral("btnLimpa") + p).toLatin1().constData(), QStringLiteral("Limpar"));
        planilha = Botao(caixa, (QStringLiteral("btnPlanilha") + p).toLatin1().constData(),
                         QStringLiteral("Importar Planilha"));
        for (QPushButton* b : {inclui, retira, limpa, planilha})
            botoes->addWidget(b);
        principal->addWidget(caixa);
        return std::make_pair(layout, botoes);
    };
    auto [layoutNF, botoesNF] = lista(QStringLiteral("Notas fiscais a serem importadas"), lstNFs, "lstNFs", btnIncluiNF,
                                      btnRetiraNF, btnLimpaNF, btnPlanilhaNF, "NF");
    auto* linhaNF = new QFormLayout;
    // No digit validator here or on the manifest fields, so entries with letters or other signs
    // can be typed.
    edtNF = Edicao(this, "edtNF", false);
    linhaNF->addRow(QStringLiteral("Número"), edtNF);
    layoutNF->addLayout(linhaNF);
    layoutNF->addLayout(botoesNF);
    layoutNF->addWidget(lstNFs);
    auto [layoutRom, botoesRom] = lista(QStringLiteral("Romaneios a serem importadas"), lstROMs, "lstROMs",
                                        btnIncluiRom, btnRetiraRom, btnLimpaRom, btnPlanilhaRom, "Rom");
    auto* linhaRom = new QFormLayout;
    edtRom = Edicao(this, "edtRom", false);
    edtServico = Edicao(this, "edtServico", false);
    linhaRom->addRow(QStringLiteral("Nr.Romaneio"), edtRom);
    btnServico = Botao(this, "btnServico", QStringLiteral("..."));
    auto* linhaServico = new QHBoxLayout;
    linhaServico->addWidget(edtServico);
    linhaServico->addWidget(btnServico);
    linhaRom->addRow(QStringLiteral("ID.Serviço"), linhaServico);
    layoutRom->addLayout(linhaRom);
    layoutRom->addLayout(botoesRom);
    layoutRom->addWidget(lstROMs);

    auto* rol = new QFormLayout;
    auto* linhaRol = new QHBoxLayout;
    edtGrpROL = Edicao(this, "edtGrpROL", true);
    EdtNumRol = Edicao(this, "EdtNumRol", true);
    for (QLineEdit* e : {edtGrpROL, EdtNumRol}) {
        e->setReadOnly(true);
        linhaRol->addWidget(e);
    }
    edtGrpROL->setMaximumWidth(60);
    btnRol = Botao(this, "btnRol", QStringLiteral("..."));
    linhaRol->addWidget(btnRol);
    rol->addRow(QStringLiteral("Inserir no Rol:"), linhaRol);
    principal->addLayout(rol);

    // Both check boxes start hidden and unchecked; the caller shows the one its import supports
    // through ExibeReimportar or ExibeDHLOTM.
    ckReimportar = new QCheckBox(QStringLiteral("Reimportar EDI"), this);
    ckReimportar->setObjectName(QStringLiteral("ckReimportar"));
    ckReimportar->setVisible(false);
    ckDHLOTM = new QCheckBox(QStringLiteral("DHL OTM-FFM"), this);
    ckDHLOTM->setObjectName(QStringLiteral("ckDHLOTM"));
    ckDHLOTM->setVisible(false);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(ckReimportar);
    rodape->addWidget(ckDHLOTM);
    rodape->addStretch();
    btnContinuar = Botao(this, "btnContinuar", QStringLiteral("&Continuar"));
    rodape->addWidget(btnContinuar);
    principal->addLayout(rodape);
}

void TFInputProceda::carregaListas()
{
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    // Fills a combo with the first column of the query, in the query's order and without outer
    // spaces.
    auto preenche = [conexao](QComboBox* combo, const QString& sql) {
        combo->clear();
        korv::db::Dataset itens(conexao, sql);
        itens.open();
        for (; !itens.eof(); itens.next())
            combo->addItem(itens.field(0).asString().trimmed());
        // A combo selects its first item as soon as it gets one. Going back to -1 leaves it blank,
        // so currentText() is empty unless the clerk picks something and no content or packaging
        // is applied by accident.
        combo->setCurrentIndex(-1);
    };
    preenche(cbEmbalagem, QStringLiteral("select ds_embalagem from dbo.embalagem where exibe_nd order by ds_embalagem"));
    preenche(cbConteudo, QStringLiteral("select ds_conteudo from dbo.conteudo where exibe_nd order by ds_conteudo"));
}

// To be called before the form is shown. BtnContinuarClick takes the re-import option only from a
// visible box.
void TFInputProceda::ExibeReimportar()
{
    ckReimportar->setVisible(true);
}

// Unlike ckReimportar, this box is read by its check mark alone; hidden, it counts as off because
// it starts unchecked.
void TFInputProceda::ExibeDHLOTM()
{
    ckDHLOTM->setVisible(true);
}

// The text stays in the field but selected, so the next number typed replaces it; this happens
// also when the number was already listed.
void TFInputProceda::IncluiNF()
{
    AdicionaUnico(lstNFs, edtNF->text());
    edtNF->setFocus();
    edtNF->selectAll();
}

// Adds one manifest as "number-service": manifest 1234 with service 7 becomes "1234-7". Both parts
// are required, and the service has to exist in the database; with a part missing nothing happens
// and no message appears.
void TFInputProceda::IncluiRomaneio()
{
    if (edtServico->text().trimmed().isEmpty() || edtRom->text().trimmed().isEmpty())
        return;
    const bool existe = FDMDataBase
                            ->ADODatabase
                            ->queryValue(QStringLiteral("select exists (select 1 from dbo.servico where id_servico = :id)"),
                                         {edtServico->text().trimmed().toInt()})
                            .toBool();
    if (!existe) {
        MensagemSistema(this, QStringLiteral("Serviço não localizado!"), MB_ICONINFORMATION);
        return;
    }
    AdicionaUnico(lstROMs, edtRom->text().trimmed() + QLatin1Char('-') + edtServico->text().trimmed());
    edtRom->setFocus();
    edtRom->selectAll();
}

// Replaces the list with the lines of a plain text file in Windows-1252, one entry per line. Lines
// are taken as written, repeats included, so those for lstROMs need the "1234-7" form themselves.
void TFInputProceda::carregaArquivo(QListWidget* lista)
{
    const QString caminho =
        korv::ui::DialogHost::openFileName(this, QStringLiteral("Selecione o arquivo de importação"));
    if (caminho.isEmpty())
        return;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        MensagemSistema(this, arquivo.errorString(), MB_ICONERROR);
        return;
    }
    // Cleared only once the file is open: a cancelled choice or a file that cannot be read leaves
    // the list as it was.
    lista->clear();
    for (const QString& linha : korv::office::DeWindows1252(arquivo.readAll()).split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return that the split at the line feed leaves behind:
        // "123\r\n\r\n456" gives "123" and "456", and the blank line is dropped.
        const QString item = linha.trimmed();
        if (!item.isEmpty())
            lista->addItem(item);
    }
}

void TFInputProceda::BtnContinuarClick()
{
    // Filled in a local copy, so an attempt that is refused below leaves m_opcoes untouched.
    TOpcoesImportacaoNotfis opcoes;
    opcoes.filtroRemetente = EdtRemetente->text().trimmed();
    // Three outcomes: a blank field becomes "0", a valid number is kept without leading zeros, and
    // anything else gives no value and stops the import below. The pick-up order works the same
    // way, except that blank stays blank.
    const std::optional<QString> numero = EdtND->text().trimmed().isEmpty() ? QString("0") : Inteiro(EdtND->text());
    const std::optional<QString> coleta =
        EdtColeta->text().trimmed().isEmpty() ? QString() : Inteiro(EdtColeta->text());
    const std::optional<QString> grupoColeta = Inteiro(edtGrpCol->text());
    // The pick-up group matters only together with an order number; without one, an unusable group
    // is accepted and the logged-in group takes its place below.
    if (!numero || !coleta || (!coleta->isEmpty() && !grupoColeta)) {
        EdtND->clear();
        EdtND->setFocus();
        return;
    }
    opcoes.numeroND = *numero;
    opcoes.numeroColeta = *coleta;
    opcoes.grupoColeta = grupoColeta.value_or(QString::number(GrupoEmpresaLogado));
    opcoes.pagador = edtPagador->text().trimmed();
    // With an order but no payer chosen, the payer comes from the order itself: 'C' takes the
    // shipper's tax number, 'F' the consignee's and any other code the third party's. A payer
    // chosen by the clerk is never replaced.
    if (!opcoes.numeroColeta.isEmpty() && opcoes.pagador.isEmpty()) {
        opcoes.pagador = FDMDataBase
                             ->ADODatabase
                             ->queryValue(QStringLiteral("select btrim(case pagador when 'C' then cod_cnpj_cpf_remetente "
                                                         "when 'F' then cod_cnpj_cpf_destinatario else cod_cnpj_cpf_terceiro end) "
                                                         "from dbo.coleta where cod_grupoempresa = :grp and numero_coleta = :col"),
                                          {GrupoEmpresaLogado, opcoes.numeroColeta.toInt()})
                             .toString();
    }
    opcoes.conteudo = cbConteudo->currentText();
    opcoes.embalagem = cbEmbalagem->currentText();
    opcoes.filtroNF = ItensDaLista(lstNFs);
    opcoes.filtroManifesto = ItensDaLista(lstROMs);
    opcoes.dhlOtm = ckDHLOTM->isChecked();
    // isVisible() is true only while the form itself is on screen, so this has to be read before
    // accept() closes it.
    opcoes.reimportar = ckReimportar->isVisible() && ckReimportar->isChecked();
    opcoes.grupoRol = edtGrpROL->text().trimmed();
    opcoes.numeroRol = EdtNumRol->text().trimmed();
    // Stored before accept(), because that ends the modal loop and the caller then reads Opcoes().
    m_opcoes = opcoes;
    accept();
}
