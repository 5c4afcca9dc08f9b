/*
 * Drives one clerk session that turns a NOTFIS import into a pick-up order. ImportarClick either
 * reopens an earlier import or reads a file; both ways end in
 * STORED_IMPORTA_ARQUIVO_NOTFIS_COLETAAfterOpen, which copies the result dataset of m_coleta into
 * the widgets and enables saving. The exit and search handlers then keep the place, the city code
 * and the dependent lists in step with what the clerk types. GravarClick gathers the widgets
 * through dados() and passes them to m_coleta, which generates the order. m_codCidadeLocal is the
 * one piece of place data kept outside the widgets, so code that changes the city must maintain it
 * too.
 */
#include "edi/telas/UImpNotFiscoleta.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "forms/UFuncoesTela.h"
#include "pickups/tela/UCadColeta.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/Look.h"
#include "platform/ui/MaskEdit.h"

namespace {

// Captions the two combos offer before an import is loaded; afterwards CarregaConteudos and
// CarregaEmbalagens hand the same combos to the loaders that work by payer.
const QStringList kConteudosIniciais{
    "ACESSORIO", "ANUNCIO", "BATERIA", "BRINQUEDO", "CONFECCAO", "DIVERSO", "FATURA", "IMPRESSO", "MALOTE",
    "MAT.ELETRONICO", "MAT.HOSPITALAR", "MAT.PROMOCIONAL", "NOTEBOOK", "PECA", "TERMINAL", "UTIL.DOMESTICA", "VACINA"};
const QStringList kEmbalagensIniciais{"AMARRADO", "CX.MADEIRA", "CX.PAPELAO", "ENVELOPE", "ISOPOR", "PACOTE", "SACO", "VOLUME"};

// Makes a line edit named after its member. With maiusculas, typed text turns to capitals at once;
// text set by the program keeps its case, because textEdited fires only for the user's own edits.
QLineEdit* edit(QWidget* dono, const char* nome, bool maiusculas = false, bool leitura = false)
{
    auto* e = new QLineEdit(dono);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(leitura);
    // The setText inside the handler doesn't trigger textEdited again, so there is no recursion.
    // The editor is also the connection's context, which ends the connection together with the
    // widget.
    if (maiusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& texto) {
            // setText sends the cursor to the end; without saving and restoring the position, a
            // letter typed in the middle of a word would throw the clerk to its end.
            const int pos = e->cursorPosition();
            e->setText(texto.toUpper());
            e->setCursorPosition(pos);
        });
    return e;
}

// A titled choice of one code among its captions.
QGroupBox* escolhas(QWidget* dono, const char* nome, const QString& titulo,
                    std::initializer_list<std::pair<const char*, const char*>> opcoes)
{
    // The buttons share this box as parent, and Qt makes sibling radio buttons exclusive, so no
    // button group is needed. None starts checked: a group has no code until Escolhe or the clerk
    // picks one.
    auto* grupo = new QGroupBox(titulo, dono);
    grupo->setObjectName(QLatin1String(nome));
    auto* linha = new QHBoxLayout(grupo);
    for (const auto& [rotulo, codigo] : opcoes) {
        auto* botao = new QRadioButton(QString::fromUtf8(rotulo), grupo);
        botao->setObjectName(QLatin1String(nome) + QLatin1Char('_') + QLatin1String(codigo));
        // The code travels as a property, apart from the caption, so a caption can be reworded
        // without changing what Escolha returns. In DbRGr_Paga, "Terceiro" carries "T" and its
        // button is named DbRGr_Paga_T.
        botao->setProperty("codigo", QLatin1String(codigo));
        linha->addWidget(botao);
    }
    return grupo;
}

// Places a captioned field in a grid where each logical row takes two real ones: the label at
// linha * 2 and the field just below. Logical row 3 is therefore grid rows 6 and 7. Direct
// addWidget calls on the same grid use real rows and must be worked out with this rule.
void poeNaGrade(QGridLayout* grade, int linha, int coluna, const QString& rotulo, QWidget* campo, int largura = 1)
{
    grade->addWidget(new QLabel(rotulo), linha * 2, coluna);
    grade->addWidget(campo, linha * 2 + 1, coluna, 1, largura);
}

// Selects by exact, case-sensitive text after trimming. A text missing from the list gives index
// -1, which leaves the combo with no selection instead of keeping the former one.
void selecionaTexto(QComboBox* combo, const QString& texto)
{
    combo->setCurrentIndex(combo->findText(texto.trimmed()));
}

}  // namespace

// The global database module must already exist, since its connection is dereferenced here. User,
// company group and its abbreviation are read at this moment and handed to m_coleta.
TFImportaNotifisColeta::TFImportaNotifisColeta(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("TFImportaNotifisColeta"));
    setWindowTitle(QStringLiteral("Importação NOTFIS X Coleta"));
    m_coleta = std::make_unique<TColetaNotfis>(*FDMDataBase->ADODatabase, UsuarioLogadoCurto, GrupoEmpresaLogado,
                                               SiglaGrupoEmpresa);
    montaTela();
}

// Only m_coleta is owned here; the widgets behind the public pointers are children in the Qt tree
// and go with their parents.
TFImportaNotifisColeta::~TFImportaNotifisColeta() = default;

// Builds the whole screen in code and connects the handlers at the end, after the widgets they
// touch have been created. Widgets made without a parent are adopted by the tab or layout that
// receives them.
void TFImportaNotifisColeta::montaTela()
{
    auto* principal = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    EdtEdi = edit(this, "EdtEdi");
    EdtGrupo = edit(this, "EdtGrupo", false, true);
    EdtSigla = edit(this, "EdtSigla", false, true);
    EdtColeta = edit(this, "EdtColeta", false, true);
    Importar = new QPushButton(QStringLiteral("Importar"), this);
    Importar->setObjectName(QStringLiteral("Importar"));
    Gravar = new QPushButton(QStringLiteral("Gerar Coleta"), this);
    Gravar->setObjectName(QStringLiteral("Gravar"));
    // There is nothing to save yet; the button opens only when a loaded import has rows.
    Gravar->setEnabled(false);
    // The first pair spells out its type so that the compiler can deduce the list's element type;
    // the remaining braces alone would not be enough.
    for (const auto& [rotulo, campo] : {std::pair<const char*, QWidget*>{"ID EDI", EdtEdi}, {"Grupo", EdtGrupo},
                                        {"Sigla", EdtSigla}, {"Coleta", EdtColeta}}) {
        topo->addWidget(new QLabel(QString::fromUtf8(rotulo), this));
        topo->addWidget(campo);
    }
    topo->addWidget(Importar);
    topo->addWidget(Gravar);
    principal->addLayout(topo);
    PnlLocalColeta = new QLabel(this);
    PnlLocalColeta->setObjectName(QStringLiteral("PnlLocalColeta"));
    // Hidden until an import brings a pick-up city, because its text is built from that city.
    PnlLocalColeta->hide();
    principal->addWidget(PnlLocalColeta);

    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    principal->addWidget(Paginas);

    // "Importação NOTFIS": the order's data and its pick-up place.
    auto* subPaginas = new QTabWidget;
    Paginas->addTab(subPaginas, QStringLiteral("Importação NOTFIS"));
    auto* dados = new QWidget;
    subPaginas->addTab(dados, QStringLiteral("Dados da Coleta"));
    auto* grade = new QGridLayout(dados);
    DbEdt_ClienteRem = edit(dados, "DbEdt_ClienteRem", true);
    DbEdt_Contato = edit(dados, "DbEdt_Contato", true);
    DBCB_Sig_Competencia = new QComboBox(dados);
    DBCB_Sig_Competencia->setObjectName(QStringLiteral("DBCB_Sig_Competencia"));
    poeNaGrade(grade, 0, 0, QStringLiteral("Remetente"), DbEdt_ClienteRem);
    poeNaGrade(grade, 0, 1, QStringLiteral("Contato"), DbEdt_Contato);
    poeNaGrade(grade, 0, 2, QStringLiteral("Sig. Competência"), DBCB_Sig_Competencia);
    DbRGr_Paga = escolhas(dados, "DbRGr_Paga", QStringLiteral("Pagador"),
                          {{"Remetente", "C"}, {"Destinatário", "F"}, {"Terceiro", "T"}, {"Ambos", "A"}});
    DBRadioGroup6 = escolhas(dados, "DBRadioGroup6", QStringLiteral("À Vista"), {{"Sim", "S"}, {"Não", "N"}});
    DBRadioGroup1 = escolhas(dados, "DBRadioGroup1", QStringLiteral("Emerg."),
                             {{"Coleta", "C"}, {"Entrega", "E"}, {"Ambos", "A"}, {"Não", "N"}});
    DbRGr_Informacao = escolhas(dados, "DbRGr_Informacao", QStringLiteral("Dest.Único"), {{"Sim", "S"}, {"Não", "N"}});
    // Emergency is the only group given a choice while the screen is built. The payer gets its
    // default later, in CnpjPagadorColeta, and "À Vista" stays empty until the clerk chooses.
    Escolhe(DBRadioGroup1, QStringLiteral("N"));
    grade->addWidget(DbRGr_Paga, 2, 0, 2, 2);
    grade->addWidget(DBRadioGroup6, 2, 2, 2, 1);
    grade->addWidget(DBRadioGroup1, 4, 0, 2, 2);
    grade->addWidget(DbRGr_Informacao, 4, 2, 2, 1);
    auto* operacao = new QWidget(dados);
    auto* linhaOperacao = new QHBoxLayout(operacao);
    linhaOperacao->setContentsMargins(0, 0, 0, 0);
    // Both are read-only because the operation type comes from the search button, which writes the
    // code and its description as a pair.
    EdtID = edit(operacao, "EdtID", false, true);
    EdtDS = edit(operacao, "EdtDS", false, true);
    SB_PesqTransp = new QToolButton(operacao);
    SB_PesqTransp->setObjectName(QStringLiteral("SB_PesqTransp"));
    SB_PesqTransp->setText(QStringLiteral("..."));
    linhaOperacao->addWidget(EdtID, 1);
    linhaOperacao->addWidget(EdtDS, 4);
    linhaOperacao->addWidget(SB_PesqTransp);
    poeNaGrade(grade, 3, 0, QStringLiteral("Tipo de Operação"), operacao, 2);
    cbProdPerigoso = new QCheckBox(QStringLiteral("Produto Perigoso"), dados);
    cbProdPerigoso->setObjectName(QStringLiteral("cbProdPerigoso"));
    // Real row 7 is the field row of logical row 3, so the box lines up with the operation type to
    // its left, which spans columns 0 and 1.
    grade->addWidget(cbProdPerigoso, 7, 2);
    // The mask has the same shape as the dd/MM/yyyy hh:mm text that the import writes into these
    // two fields, so the two formats must change together.
    DbEdt_HoraColeta = new korv::ui::MaskEdit(QStringLiteral("00/00/0000 00:00;1;_"), dados);
    DbEdt_HoraColeta->setObjectName(QStringLiteral("DbEdt_HoraColeta"));
    DbEdt_Realizada = new korv::ui::MaskEdit(QStringLiteral("00/00/0000 00:00;1;_"), dados);
    DbEdt_Realizada->setObjectName(QStringLiteral("DbEdt_Realizada"));
    DbEdt_Realizada->setReadOnly(true);
    poeNaGrade(grade, 4, 0, QStringLiteral("Data Hora Coleta"), DbEdt_HoraColeta);
    poeNaGrade(grade, 4, 1, QStringLiteral("Data Hora Realizada"), DbEdt_Realizada);
    DBCb_Carga = new QComboBox(dados);
    DBCb_Carga->setObjectName(QStringLiteral("DBCb_Carga"));
    DBCb_Carga->addItems(kConteudosIniciais);
    // Adding items to an empty combo selects the first one. Going back to -1 keeps "ACESSORIO"
    // from being sent as the contents when nobody chose it; the packaging combo below needs the
    // same.
    DBCb_Carga->setCurrentIndex(-1);
    DBCb_Enb = new QComboBox(dados);
    DBCb_Enb->setObjectName(QStringLiteral("DBCb_Enb"));
    DBCb_Enb->addItems(kEmbalagensIniciais);
    DBCb_Enb->setCurrentIndex(-1);
    poeNaGrade(grade, 5, 0, QStringLiteral("Conteúdo Carga"), DBCb_Carga);
    poeNaGrade(grade, 5, 1, QStringLiteral("Tipo Embalagem"), DBCb_Enb);
    edtResponsavel = edit(dados, "edtResponsavel", true);
    edtSolicitante = edit(dados, "edtSolicitante", true);
    Dbedt_Terceiro = edit(dados, "Dbedt_Terceiro", true);
    poeNaGrade(grade, 6, 0, QStringLiteral("Responsável"), edtResponsavel);
    poeNaGrade(grade, 6, 1, QStringLiteral("Solicitante"), edtSolicitante);
    poeNaGrade(grade, 6, 2, QStringLiteral("Pagador Terceiro"), Dbedt_Terceiro);
    auto* diversos = new QGroupBox(QStringLiteral("Documentos Diversos"), dados);
    auto* linhaDiversos = new QHBoxLayout(diversos);
    Db_Outros = edit(diversos, "Db_Outros", true, true);
    Db_Outros->setMaximumWidth(60);
    Db_NumOutros = new QComboBox(diversos);
    Db_NumOutros->setObjectName(QStringLiteral("Db_NumOutros"));
    Db_NumOutros->setEditable(true);
    // The editable line is where a document number is typed. NoInsert keeps Enter from adding it
    // to the list, so numbers enter through the "+" button or the import.
    Db_NumOutros->setInsertPolicy(QComboBox::NoInsert);
    SpdBI = new QToolButton(diversos);
    SpdBI->setObjectName(QStringLiteral("SpdBI"));
    SpdBI->setText(QStringLiteral("+"));
    SpdBE = new QToolButton(diversos);
    SpdBE->setObjectName(QStringLiteral("SpdBE"));
    SpdBE->setText(QStringLiteral("-"));
    SpdBI->setEnabled(false);
    SpdBE->setEnabled(false);
    linhaDiversos->addWidget(Db_Outros);
    linhaDiversos->addWidget(Db_NumOutros, 1);
    linhaDiversos->addWidget(SpdBI);
    linhaDiversos->addWidget(SpdBE);
    // Real rows 14 and 15 are logical row 7, which no poeNaGrade call on this grid uses.
    grade->addWidget(diversos, 14, 0, 2, 2);
    DBMmOBSERVACAO = new QPlainTextEdit(dados);
    DBMmOBSERVACAO->setObjectName(QStringLiteral("DBMmOBSERVACAO"));
    DBMemo2 = new QPlainTextEdit(dados);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    poeNaGrade(grade, 8, 0, QStringLiteral("Observação da Coleta"), DBMmOBSERVACAO, 2);
    lblKMRodado = new QLabel(QStringLiteral("KM Rodado"), dados);
    edtKMRodado = edit(dados, "edtKMRodado");
    // Rows 16 and 17 are the label and field rows of logical row 8, and the observation there
    // covers columns 0 and 1 only, so column 2 is free for the kilometres.
    grade->addWidget(lblKMRodado, 16, 2);
    grade->addWidget(edtKMRodado, 17, 2);
    // Starts hidden; SB_PesqTranspClick shows it when the chosen operation type asks for it. The
    // call has to come after both widgets are created.
    ExibeKmRodado(false);
    poeNaGrade(grade, 9, 0, QStringLiteral("Observação que será impressa na ND"), DBMemo2, 2);

    auto* local = new QWidget;
    subPaginas->addTab(local, QStringLiteral("Local de Coleta"));
    auto* gradeLocal = new QGridLayout(local);
    LocColCNPJ = edit(local, "LocColCNPJ", true);
    DBEdit20 = edit(local, "DBEdit20", true);
    DBEdit21 = edit(local, "DBEdit21", true);
    DBEdit23 = edit(local, "DBEdit23", true);
    DBEdit24 = edit(local, "DBEdit24", true);
    DBEdit25 = edit(local, "DBEdit25", true);
    DBEdit22 = edit(local, "DBEdit22", true);
    EdtUF = edit(local, "EdtUF", true);
    EdtCidade = edit(local, "EdtCidade", true);
    dbEdtCepLocEnt = edit(local, "dbEdtCepLocEnt");
    DBEdit27 = edit(local, "DBEdit27");
    sb_PesqClienteCol = new QToolButton(local);
    sb_PesqClienteCol->setObjectName(QStringLiteral("sb_PesqClienteCol"));
    sb_PesqClienteCol->setText(QStringLiteral("..."));
    brnPesqCep = new QToolButton(local);
    brnPesqCep->setObjectName(QStringLiteral("brnPesqCep"));
    brnPesqCep->setText(QStringLiteral("CEP"));
    gradeLocal->addWidget(sb_PesqClienteCol, 1, 3);
    gradeLocal->addWidget(brnPesqCep, 5, 3);
    poeNaGrade(gradeLocal, 0, 0, QStringLiteral("CNPJ / CPF"), LocColCNPJ);
    poeNaGrade(gradeLocal, 0, 1, QStringLiteral("Local de Coleta"), DBEdit20, 2);
    poeNaGrade(gradeLocal, 1, 0, QStringLiteral("Logradouro"), DBEdit23);
    poeNaGrade(gradeLocal, 1, 1, QStringLiteral("Endereço de Coleta"), DBEdit21);
    poeNaGrade(gradeLocal, 1, 2, QStringLiteral("Número"), DBEdit24);
    poeNaGrade(gradeLocal, 2, 0, QStringLiteral("Complemento"), DBEdit25);
    poeNaGrade(gradeLocal, 2, 1, QStringLiteral("Bairro"), DBEdit22);
    poeNaGrade(gradeLocal, 2, 2, QStringLiteral("CEP"), dbEdtCepLocEnt);
    poeNaGrade(gradeLocal, 3, 0, QStringLiteral("UF"), EdtUF);
    poeNaGrade(gradeLocal, 3, 1, QStringLiteral("Cidade"), EdtCidade);
    poeNaGrade(gradeLocal, 3, 2, QStringLiteral("Telefone"), DBEdit27);
    // The four logical rows end at real row 7, so the empty row 8 takes the spare height and the
    // fields stay together at the top.
    gradeLocal->setRowStretch(8, 1);

    auto* destinatario = new QWidget;
    Paginas->addTab(destinatario, QStringLiteral("Destinatário"));
    auto* gradeDest = new QGridLayout(destinatario);
    DbEdt_ClienteDest = edit(destinatario, "DbEdt_ClienteDest", true);
    Dbedt_Nome = edit(destinatario, "Dbedt_Nome", true);
    DbEdt_Destino = edit(destinatario, "DbEdt_Destino", true);
    DbEdt_Volume = edit(destinatario, "DbEdt_Volume");
    DbEdt_Peso = edit(destinatario, "DbEdt_Peso");
    DbEdt_Valor = edit(destinatario, "DbEdt_Valor");
    DBEdit3 = edit(destinatario, "DBEdit3", false, true);
    poeNaGrade(gradeDest, 0, 0, QStringLiteral("CNPJ / CPF"), DbEdt_ClienteDest);
    poeNaGrade(gradeDest, 0, 1, QStringLiteral("Nome"), Dbedt_Nome, 2);
    poeNaGrade(gradeDest, 1, 0, QStringLiteral("Destino"), DbEdt_Destino);
    poeNaGrade(gradeDest, 1, 1, QStringLiteral("Volume"), DbEdt_Volume);
    poeNaGrade(gradeDest, 1, 2, QStringLiteral("Peso Real"), DbEdt_Peso);
    poeNaGrade(gradeDest, 2, 0, QStringLiteral("Valor Declarado"), DbEdt_Valor);
    poeNaGrade(gradeDest, 2, 1, QStringLiteral("Peso Cubado"), DBEdit3);
    gradeDest->setRowStretch(8, 1);
    auto* entrega = new QWidget;
    Paginas->addTab(entrega, QStringLiteral("Local de Entrega"));
    auto* gradeEntrega = new QGridLayout(entrega);
    dbEdtCepLocEntCEP = edit(entrega, "dbEdtCepLocEntCEP");
    poeNaGrade(gradeEntrega, 0, 0, QStringLiteral("CEP"), dbEdtCepLocEntCEP);
    auto* programacao = new QGroupBox(QStringLiteral("Programação Entrega"), entrega);
    programacao->setObjectName(QStringLiteral("GbVoo"));
    auto* gradeVoo = new QGridLayout(programacao);
    DBEdit5 = edit(programacao, "DBEdit5", false, true);
    DBEdtVoo = edit(programacao, "DBEdtVoo", true);
    DBEdtDtPrevVoo = edit(programacao, "DBEdtDtPrevVoo");
    DBEdtDtPrevChegVoo = edit(programacao, "DBEdtDtPrevChegVoo");
    DBEdtCia = edit(programacao, "DBEdtCia", true);
    poeNaGrade(gradeVoo, 0, 0, QStringLiteral("Data Limite"), DBEdit5);
    poeNaGrade(gradeVoo, 0, 1, QStringLiteral("Vôo"), DBEdtVoo);
    poeNaGrade(gradeVoo, 1, 0, QStringLiteral("Dt.Prev.Vôo"), DBEdtDtPrevVoo);
    poeNaGrade(gradeVoo, 1, 1, QStringLiteral("Dt.Prev.Chegada"), DBEdtDtPrevChegVoo);
    poeNaGrade(gradeVoo, 1, 2, QStringLiteral("CIA"), DBEdtCia);
    gradeEntrega->addWidget(programacao, 2, 0, 1, 3);
    gradeEntrega->setRowStretch(8, 1);

    AoClicar(Importar, this, [this] { ImportarClick(); });
    AoClicar(Gravar, this, [this] { GravarClick(); });
    AoClicar(SpdBI, this, [this] { SpdBIClick(); });
    AoClicar(SpdBE, this, [this] { SpdBEClick(); });
    AoClicar(SB_PesqTransp, this, [this] { SB_PesqTranspClick(); });
    AoSair(DbEdt_ClienteRem, this, [this] { DbEdt_ClienteRemExit(); });
    AoSair(LocColCNPJ, this, [this] { LocColCNPJExit(); });
    AoSair(EdtCidade, this, [this] { EdtCidadeExit(); });
    AoClicar(sb_PesqClienteCol, this, [this] { sb_PesqClienteColClick(); });
    AoClicar(brnPesqCep, this, [this] { brnPesqCepClick(); });
    resize(820, 640);
}

// Searches the box for its checked button and returns the code stored on it, not the caption: with
// "Destinatário" checked in DbRGr_Paga the result is "F".
QString TFImportaNotifisColeta::Escolha(QGroupBox* grupo)
{
    for (auto* botao : grupo->findChildren<QRadioButton*>())
        if (botao->isChecked())
            return botao->property("codigo").toString();
    return {};
}

// Checking one button unchecks its siblings. A code that no button carries changes nothing, so an
// empty code can't be used to clear a group.
void TFImportaNotifisColeta::Escolhe(QGroupBox* grupo, const QString& codigo)
{
    for (auto* botao : grupo->findChildren<QRadioButton*>())
        if (botao->property("codigo").toString() == codigo)
            botao->setChecked(true);
}

// Lists the entries in their order in the combo. A number still being typed in the edit line is
// left out until "+" adds it.
QStringList TFImportaNotifisColeta::Documentos() const
{
    QStringList lista;
    for (int i = 0; i < Db_NumOutros->count(); ++i)
        lista << Db_NumOutros->itemText(i);
    return lista;
}

// A filled ID EDI takes precedence over the file dialog. A successful load writes its own ID into
// that field, so another click reopens the same import until the clerk empties it.
void TFImportaNotifisColeta::ImportarClick()
{
    EdtGrupo->clear();
    EdtColeta->clear();
    if (!EdtEdi->text().trimmed().isEmpty()) {
        try {
            m_coleta->Reabre(EdtEdi->text());
        } catch (const TRecusaColetaNotfis& recusa) {
            MensagemSistema(this, recusa.texto, MB_ICONERROR);
            return;
        }
        STORED_IMPORTA_ARQUIVO_NOTFIS_COLETAAfterOpen();
        return;
    }
    const QString arquivo = korv::ui::DialogHost::openFileName(this, QStringLiteral("Selecione o arquivo de importação"),
                                                               QString(), QStringLiteral("Todos Arquivos (*.txt)"));
    // Cancelling the dialog leaves the loaded data in place, apart from the group and order number
    // cleared above.
    if (arquivo.isEmpty())
        return;
    try {
        // The cursor object lives inside the try block, so it is destroyed before the catch shows
        // its message, on failure as well as on success.
        CursorEspera espera;
        m_coleta->ImportaArquivo(arquivo);
    } catch (const std::exception& erro) {
        MensagemSistema(this, QStringLiteral(" Erro. Detalhes:") + QString::fromUtf8(erro.what()), MB_ICONERROR);
        return;
    }
    STORED_IMPORTA_ARQUIVO_NOTFIS_COLETAAfterOpen();
}

// Called by hand after either way of loading; it is not a dataset event. The button states are set
// before anything else is filled, so a result without rows leaves importing as the way forward and
// the remaining fields untouched.
void TFImportaNotifisColeta::STORED_IMPORTA_ARQUIVO_NOTFIS_COLETAAfterOpen()
{
    korv::db::Dataset& r = m_coleta->Resultado();
    const auto campo = [&r](const char* nome) { return r.fieldByName(QLatin1String(nome)).asString().trimmed(); };
    PnlLocalColeta->hide();
    // The active check comes first so that isEmpty is asked only of an open dataset.
    const bool temLinhas = r.isActive() && !r.isEmpty();
    Db_NumOutros->clear();
    Db_Outros->setText(QStringLiteral("NF"));
    SpdBI->setEnabled(temLinhas);
    SpdBE->setEnabled(temLinhas);
    Gravar->setEnabled(temLinhas);
    if (!temLinhas)
        return;
    EdtEdi->setText(campo("ID_EDI"));
    Db_NumOutros->addItems(m_coleta->DocumentosDoResultado());
    // Filling an editable combo puts its first item in the edit line. Blanking it leaves the line
    // ready for typing and keeps a click on "-" from removing a document nobody picked.
    Db_NumOutros->setCurrentText(QString());
    // The order has a single header, taken from the last row: with three rows, the fields read
    // below come from the third.
    r.last();
    // The result brings only the city's code; name and UF are looked up in dbo.cidade. The code
    // has to be stored before CarregaSiglasCompetencia runs further down, since that query takes
    // it.
    if (!r.fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).isNull()) {
        m_codCidadeLocal = int(r.fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).asInteger());
        QueryPtr cidade = ExecutaSql(QStringLiteral("select descricao, sig_estado from dbo.cidade where codigo = :codigo"),
                                     {m_codCidadeLocal});
        EdtCidade->setText(cidade->fieldByName(QStringLiteral("descricao")).asString().trimmed());
        EdtUF->setText(cidade->fieldByName(QStringLiteral("sig_estado")).asString().trimmed());
        PnlLocalColeta->setText(QStringLiteral("Local de Coleta : ") + campo("LOCAL_COLETA") + QStringLiteral(" - ") +
                                EdtCidade->text() + QStringLiteral(" - ") + EdtUF->text());
        PnlLocalColeta->show();
    }
    DbEdt_ClienteRem->setText(campo("COD_CNPJ_CPF_REMETENTE"));
    DbEdt_Contato->setText(campo("CONTATO"));
    const auto dataHora = [&r](const char* nome) {
        const auto& f = r.fieldByName(QLatin1String(nome));
        // A null date becomes a blank field instead of a formatted invalid value. 5 March 2024 at
        // 14:30 reads "05/03/2024 14:30".
        return f.isNull() ? QString() : f.asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    };
    DbEdt_HoraColeta->setValue(dataHora("DATA_HORA_PARA_COLETA"));
    DbEdt_Realizada->setValue(dataHora("DATA_HORA_REALIZADA"));
    edtSolicitante->setText(campo("SOLICITANTE"));
    DBMmOBSERVACAO->setPlainText(campo("OBSERVACAO"));
    DBMemo2->setPlainText(campo("OBSERVACAO_ND"));
    DbEdt_ClienteDest->setText(campo("COD_CNPJ_CPF_DESTINATARIO"));
    Dbedt_Nome->setText(campo("NOME_DESTINATARIO"));
    const auto peso = [&r](const char* nome) {
        const auto& f = r.fieldByName(QLatin1String(nome));
        // Null stays blank, so a weight missing from the import can be told apart from a weight of
        // zero.
        return f.isNull() ? QString() : korv::ui::formatNumber(f.asFloat(), 2);
    };
    DbEdt_Volume->setText(campo("VOLUME_TOTAL"));
    DbEdt_Peso->setText(peso("PESO_TOTAL"));
    DBEdit3->setText(peso("PESO_CUBADO"));
    const auto& valorDeclarado = r.fieldByName(QStringLiteral("VALOR"));
    DbEdt_Valor->setText(valorDeclarado.isNull() ? QString() : korv::ui::formatMoney(valorDeclarado.asCurrency()));
    DBEdit5->setText(dataHora("DATA_LIMITE_ENTREGA"));
    LocColCNPJ->setText(campo("LOCAL_COLETA_COD_CNPJ_CPF"));
    DBEdit20->setText(campo("LOCAL_COLETA"));
    dbEdtCepLocEnt->setText(campo("LOCAL_COLETA_CEP"));
    DBEdit21->setText(campo("LOCAL_COLETA_ENDERECO"));
    DBEdit22->setText(campo("LOCAL_COLETA_BAIRRO"));
    cbProdPerigoso->setChecked(r.fieldByName(QStringLiteral("TP_PROD_PERIGOSO")).asBoolean());
    Escolhe(DbRGr_Informacao, m_coleta->DestinatarioInformado() ? QStringLiteral("S") : QStringLiteral("N"));
    // Has to wait until the sender, the place's CNPJ and the city code are filled in, because the
    // search uses all three.
    CarregaSiglasCompetencia();
    // The lists are loaded before the import's values are selected, as selecionaTexto can only
    // find captions already in the combo. This call also needs the recipient's CNPJ on screen,
    // since the recipient is the default payer.
    CarregaConteudos();
    selecionaTexto(DBCb_Carga, campo("CONTEUDO"));
    selecionaTexto(DBCb_Enb, campo("EMBALAGEM"));
}

// Reloads the competence list for the current place and sender. When the search returns no value
// the combo keeps its list; when it returns an empty list the combo ends up empty. A reload drops
// the clerk's earlier choice and falls back to the first entry.
void TFImportaNotifisColeta::CarregaSiglasCompetencia()
{
    const auto siglas = m_coleta->SiglasCompetencia(m_codCidadeLocal, LocColCNPJ->text(), DbEdt_ClienteRem->text());
    if (!siglas)
        return;
    DBCB_Sig_Competencia->clear();
    DBCB_Sig_Competencia->addItems(*siglas);
    if (DBCB_Sig_Competencia->currentIndex() < 0 && DBCB_Sig_Competencia->count() > 0)
        DBCB_Sig_Competencia->setCurrentIndex(0);
}

// Finds the payer's document from the payer choice, and has a side effect: with nothing chosen it
// checks "F" on screen. "F" gives the recipient's CNPJ, "T" the third party's, and both "C" and
// "A" the sender's. The third party's field may still be blank, in which case the result is empty.
QString TFImportaNotifisColeta::CnpjPagadorColeta()
{
    if (Escolha(DbRGr_Paga).isEmpty())
        Escolhe(DbRGr_Paga, QStringLiteral("F"));
    const QString pagador = Escolha(DbRGr_Paga);
    if (pagador == QLatin1String("F"))
        return DbEdt_ClienteDest->text().trimmed();
    if (pagador == QLatin1String("T"))
        return Dbedt_Terceiro->text().trimmed();
    return DbEdt_ClienteRem->text().trimmed();
}

// Contents come first because the packaging list depends on the content shown in the combo at that
// moment.
void TFImportaNotifisColeta::CarregaConteudos()
{
    CarregaConteudoCliente(DBCb_Carga, QStringLiteral("C"), CnpjPagadorColeta(), DbEdt_ClienteRem->text().trimmed());
    CarregaEmbalagens();
}

void TFImportaNotifisColeta::CarregaEmbalagens()
{
    // With no content selected, the packaging search receives id 0 and the lookup by caption is
    // skipped.
    const int conteudo = DBCb_Carga->currentText().trimmed().isEmpty() ? 0 : BuscaIdConteudo(DBCb_Carga->currentText());
    CarregaEmbalagemCliente(DBCb_Enb, QStringLiteral("C"), conteudo, CnpjPagadorColeta(), QString());
}

// Adds the typed number, trimmed, and empties the line for the next one. Blank input is ignored.
void TFImportaNotifisColeta::SpdBIClick()
{
    const QString numero = Db_NumOutros->currentText().trimmed();
    if (numero.isEmpty())
        return;
    Db_NumOutros->addItem(numero);
    Db_NumOutros->setCurrentText(QString());
}

// Removes the first entry equal to the typed or picked number. A number not in the list only has
// its text cleared.
void TFImportaNotifisColeta::SpdBEClick()
{
    const QString numero = Db_NumOutros->currentText().trimmed();
    if (numero.isEmpty())
        return;
    const int indice = Db_NumOutros->findText(numero);
    if (indice >= 0)
        Db_NumOutros->removeItem(indice);
    // Must follow the removal, because taking out the current item makes the combo show a
    // neighbour, which a second click would then remove.
    Db_NumOutros->setCurrentText(QString());
}

// The search returns the id and leaves its other columns in the shared RetornoPesquisa values,
// which have to be read here before another search replaces them. A blank id means nothing was
// chosen and keeps the previous operation.
void TFImportaNotifisColeta::SB_PesqTranspClick()
{
    const QString id = PesquisaOperacaoModalColeta(this);
    if (id.trimmed().isEmpty())
        return;
    EdtID->setText(id.trimmed());
    EdtDS->setText(RetornoPesquisa2.trimmed());
    // The flag arrives as text. "True" sets emergency to "A" and "False" to "N"; with other text
    // the clerk's choice stands.
    if (RetornoPesquisa3 == QLatin1String("True"))
        Escolhe(DBRadioGroup1, QStringLiteral("A"));
    else if (RetornoPesquisa3 == QLatin1String("False"))
        Escolhe(DBRadioGroup1, QStringLiteral("N"));
    // Unlike the emergency flag, anything other than "True" hides the kilometres.
    ExibeKmRodado(RetornoPesquisa4 == QLatin1String("True"));
}

// Label and field are switched together; a value already typed stays in the hidden field.
void TFImportaNotifisColeta::ExibeKmRodado(bool exige)
{
    lblKMRodado->setVisible(exige);
    edtKMRodado->setVisible(exige);
}

// The sender is one of the search terms for the competence list, so the list is refreshed when the
// field is left.
void TFImportaNotifisColeta::DbEdt_ClienteRemExit()
{
    CarregaSiglasCompetencia();
}

// Locks the place's name first, on the assumption that the CNPJ belongs to a client. If it is
// blank or no client's, LimpaLocalColeta empties the place and unlocks the name for typing. A
// blank CNPJ is settled without asking m_coleta.
void TFImportaNotifisColeta::LocColCNPJExit()
{
    DBEdit20->setReadOnly(true);
    DBEdit20->setFocusPolicy(Qt::NoFocus);
    if (LocColCNPJ->text().trimmed().isEmpty() || !m_coleta->LocalEhCliente(LocColCNPJ->text()))
        LimpaLocalColeta();
}

void TFImportaNotifisColeta::sb_PesqClienteColClick()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (cnpj.trimmed().isEmpty())
        return;
    LocColCNPJ->setText(cnpj.trimmed());
    DBEdit20->setText(RetornoPesquisa2.trimmed());
    DBEdit21->setText(RetornoPesquisa3.trimmed());
    // Setting the text from code doesn't count as leaving the field, so the exit handler is called
    // directly. It has to come after the name and address are written: for a client they stay and
    // the name is locked, otherwise they are cleared again.
    LocColCNPJExit();
}

void TFImportaNotifisColeta::brnPesqCepClick()
{
    if (dbEdtCepLocEnt->text().trimmed().isEmpty())
        return;
    EnderecoCEP endereco;
    // When the CEP isn't found, the typed address is kept and only the city check below runs.
    if (BuscaCEP(dbEdtCepLocEnt->text(), endereco)) {
        DBEdit23->setText(endereco.logAbrev);
        DBEdit21->setText(endereco.endereco);
        DBEdit22->setText(endereco.bairro);
        EdtCidade->setText(endereco.cidade);
        EdtUF->setText(endereco.uf);
        m_codCidadeLocal = endereco.codCidade;
    }
    // Looks the city up again by name and UF. The code taken from the CEP therefore remains only
    // when the CEP brought no city name.
    EdtCidadeExit();
}

// The typed city becomes the place's city code; a city not registered is refused and cleared.
void TFImportaNotifisColeta::EdtCidadeExit()
{
    // A blank city skips the lookup and leaves m_codCidadeLocal as it was, so code that empties
    // the city must reset the code itself.
    if (!EdtCidade->text().trimmed().isEmpty()) {
        // The lookup also depends on the payer, and asking for the payer may check "F" on screen
        // if none was chosen.
        m_codCidadeLocal = m_coleta->CodigoCidade(EdtCidade->text(), EdtUF->text(), CnpjPagadorColeta());
        if (m_codCidadeLocal == 0) {
            MensagemSistema(this, QStringLiteral("Cidade não Localizada!"), MB_ICONWARNING);
            EdtCidade->clear();
            // Focus returns to the field only when it can take it, as this method is also called
            // from code and not just on leaving the field.
            if (EdtCidade->isVisible() && EdtCidade->isEnabled())
                EdtCidade->setFocus();
        }
    }
    // Runs after a refused city too, then with code 0, so the list doesn't stay tied to the
    // previous city.
    CarregaSiglasCompetencia();
}

// Empties the place but not its CNPJ, which the clerk may have typed for a place that isn't a
// client.
void TFImportaNotifisColeta::LimpaLocalColeta()
{
    for (QLineEdit* campo : {DBEdit20, DBEdit21, DBEdit23, DBEdit24, DBEdit25, DBEdit27, DBEdit22, dbEdtCepLocEnt, EdtUF, EdtCidade})
        campo->clear();
    // Reset before EdtCidadeExit: the city is blank by now, so that method skips its lookup and
    // message and just reloads the competence list with code 0.
    m_codCidadeLocal = 0;
    EdtCidadeExit();
    // Undoes the lock set by LocColCNPJExit, so the name of an unregistered place can be typed.
    DBEdit20->setReadOnly(false);
    DBEdit20->setFocusPolicy(Qt::StrongFocus);
}

// Takes a snapshot of the screen for m_coleta. Texts go as displayed, with dates, weights and
// amounts still unparsed, so a new field needs a line here to reach the order.
TDadosColetaNotfis TFImportaNotifisColeta::dados() const
{
    TDadosColetaNotfis d;
    d.remetente = DbEdt_ClienteRem->text();
    d.contato = DbEdt_Contato->text();
    d.competencia = DBCB_Sig_Competencia->currentText();
    d.pagador = Escolha(DbRGr_Paga);
    d.avista = Escolha(DBRadioGroup6);
    d.emergencia = Escolha(DBRadioGroup1);
    d.idModal = EdtID->text();
    d.produtoPerigoso = cbProdPerigoso->isChecked();
    d.dataHoraColeta = DbEdt_HoraColeta->text();
    d.conteudo = DBCb_Carga->currentText();
    d.embalagem = DBCb_Enb->currentText();
    d.responsavel = edtResponsavel->text();
    d.solicitante = edtSolicitante->text();
    d.terceiro = Dbedt_Terceiro->text();
    d.observacao = DBMmOBSERVACAO->toPlainText();
    d.observacaoND = DBMemo2->toPlainText();
    d.documentos = Documentos();
    d.localCnpj = LocColCNPJ->text();
    d.localNome = DBEdit20->text();
    d.localEndereco = DBEdit21->text();
    d.localLogradouro = DBEdit23->text();
    d.localNumero = DBEdit24->text();
    d.localComplemento = DBEdit25->text();
    d.localBairro = DBEdit22->text();
    d.localUF = EdtUF->text();
    d.localCidade = EdtCidade->text();
    d.localCEP = dbEdtCepLocEnt->text();
    d.localFone = DBEdit27->text();
    // The code comes from the member, not the screen; it matches the city text because
    // EdtCidadeExit updates it when the field is left.
    d.localCodCidade = m_codCidadeLocal;
    d.destCnpj = DbEdt_ClienteDest->text();
    d.destNome = Dbedt_Nome->text();
    d.destino = DbEdt_Destino->text();
    d.volume = DbEdt_Volume->text();
    d.peso = DbEdt_Peso->text();
    d.valor = DbEdt_Valor->text();
    d.cepEntrega = dbEdtCepLocEntCEP->text();
    return d;
}

// Generates the order from the current screen. A refusal shows its text and returns with the
// fields and the button unchanged, so the clerk can correct the data and try again.
void TFImportaNotifisColeta::GravarClick()
{
    TColetaNotfisGerada gerada;
    try {
        // Called for its side effect, with the result dropped: it checks "F" when no payer is
        // chosen, and must run before dados() reads that group. Without it the payer would go out
        // empty.
        CnpjPagadorColeta();
        gerada = m_coleta->Gera(dados());
    } catch (const TRecusaColetaNotfis& recusa) {
        MensagemSistema(this, recusa.texto, MB_ICONINFORMATION);
        return;
    }
    EdtGrupo->setText(QString::number(gerada.grupo));
    EdtColeta->setText(QString::number(gerada.numero));
    EdtSigla->setText(gerada.sigla);
    // Keeps a second click from generating the same order twice. Loading an import with rows
    // enables the three buttons again.
    Gravar->setEnabled(false);
    SpdBI->setEnabled(false);
    SpdBE->setEnabled(false);
    MensagemSistema(this, QStringLiteral("Coleta gerada!"), MB_ICONINFORMATION);
    for (QLineEdit* voo : {DBEdtVoo, DBEdtDtPrevVoo, DBEdtDtPrevChegVoo, DBEdtCia})
        korv::ui::setLockedLook(voo, true);
}

// Closes the import's result without destroying m_coleta, which lives as long as the form.
void TFImportaNotifisColeta::FormClose()
{
    m_coleta->Resultado().close();
}

void TFImportaNotifisColeta::closeEvent(QCloseEvent* event)
{
    // The dataset is closed before the base class handles the event, while the form and m_coleta
    // still exist.
    FormClose();
    korv::ui::Form::closeEvent(event);
}
