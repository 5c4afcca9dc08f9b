/*
 * Lets the clerk type a consignment that goes onto the manifest, or correct the address of one
 * already there, directly on the current row of the manifest's item query. Bound fields write to
 * that row, while both CNPJ/CPF edits, the payer and the cash mark are plain controls that
 * BtnOkClick collects into a RemessaDigitada. Leaving a CNPJ/CPF or the CEP, or choosing a client,
 * calls the matching method of TRomaneio. The dialog ends through ConfirmaRemessa or
 * IgnoraRemessa, so the item row is settled by the manifest and not here. InsereRemessa runs the
 * whole exchange and is the simplest way in.
 */
#include "manifests/tela/UInserirRemessa.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UCamposTela.h"
#include "forms/UFuncoesTela.h"

// Prefix and number are normalised once here, and the same texts serve the label and the
// confirmation: " ab " and " 123 " are shown as "AB123". The manifest is held by reference and
// must outlive the dialog.
TFInserirRemessa::TFInserirRemessa(QWidget* dono, TRomaneio& romaneio, TipoRemessa tipo, const QString& sigla,
                                   const QString& numero, bool correcao)
    : korv::ui::DialogForm(dono), m_romaneio(romaneio), m_tipo(tipo), m_sigla(sigla.trimmed().toUpper()),
      m_numero(numero.trimmed()), m_correcao(correcao)
{
    m_itens = new korv::ui::DataSource(romaneio.QryRomaneioItem, this);
    // Lets typing in a bound control put the item into edit mode without a separate command.
    m_itens->setAutoEdit(true);
    montaTela();
    // A new consignment starts without freight; a correction keeps the item's.
    if (!correcao)
        romaneio.QryRomaneioItem->fieldByName(QStringLiteral("VL_FRETE")).setValue(0);
}

void TFInserirRemessa::montaTela()
{
    setObjectName(QStringLiteral("FInserirRemessa"));
    setWindowTitle(m_correcao ? QStringLiteral("Endereço da Operação") : QStringLiteral("Remessas não cadastradas"));
    auto* layout = new QVBoxLayout(this);
    LblNumRemessa = new QLabel(m_sigla + m_numero, this);
    LblNumRemessa->setObjectName(QStringLiteral("LblNumRemessa"));
    layout->addWidget(LblNumRemessa);

    auto* painel = new QWidget(this);
    // Both CNPJ/CPF edits, the payer group and the cash box are made before the field table,
    // because it takes them as ready controls.
    EdtCodRem = new QLineEdit(painel);
    EdtCodRem->setObjectName(QStringLiteral("EdtCodRem"));
    EdtCodRem->setMaxLength(14);
    EdtCodDest = new QLineEdit(painel);
    EdtCodDest->setObjectName(QStringLiteral("EdtCodDest"));
    EdtCodDest->setMaxLength(14);
    auto* pagador = new QGroupBox(QStringLiteral("&Pagador"), painel);
    pagador->setObjectName(QStringLiteral("RbFrete"));
    auto* linhaPagador = new QHBoxLayout(pagador);
    RbRemetente = new QRadioButton(QStringLiteral("&Remetente"), pagador);
    RbRemetente->setObjectName(QStringLiteral("RbRemetente"));
    // One payer is checked from the start, and the shared parent keeps the three buttons
    // exclusive, so there is one payer at any time.
    RbRemetente->setChecked(true);
    RbDestinatario = new QRadioButton(QStringLiteral("&Destinatário"), pagador);
    RbDestinatario->setObjectName(QStringLiteral("RbDestinatario"));
    RbTerceiro = new QRadioButton(QStringLiteral("&Terceiro"), pagador);
    RbTerceiro->setObjectName(QStringLiteral("RbTerceiro"));
    for (QRadioButton* botao : {RbRemetente, RbDestinatario, RbTerceiro})
        linhaPagador->addWidget(botao);
    CbVista = new QCheckBox(QStringLiteral("Pgto à &Vista"), painel);
    CbVista->setObjectName(QStringLiteral("CbVista"));

    // Wraps an edit and a "..." button in one row widget. The edit moves from painel to that row,
    // and the pair returned gives the row for the field table and the button for its click
    // handler.
    auto comBotao = [painel](QLineEdit* edit, const char* nome) {
        auto* linha = new QWidget(painel);
        auto* layout = new QHBoxLayout(linha);
        layout->setContentsMargins(0, 0, 0, 0);
        edit->setParent(linha);
        layout->addWidget(edit);
        auto* botao = new QPushButton(QStringLiteral("..."), linha);
        botao->setObjectName(QLatin1String(nome));
        botao->setFixedWidth(24);
        layout->addWidget(botao);
        return std::pair{linha, botao};
    };
    // The button names don't tell the sides apart reliably: BtnPesqcliente serves the sender and
    // SB_PesqClienteRem the recipient.
    auto [linhaRem, pesqRem] = comBotao(EdtCodRem, "BtnPesqcliente");
    auto [linhaDest, pesqDest] = comBotao(EdtCodDest, "SB_PesqClienteRem");
    // Each inner list is a row of the form, and .grupo nests further rows in a box. Mind the field
    // names: DESTINATARIO is shown as the sender's name ("Remetente"), while REM_DEST is the name
    // inside the "Destinatário" box. Entries with .pronto place a control made above.
    m_campos = new TCamposTela(this, m_itens, painel, {
        {{.campo = "CNPJ_DEST_DIGITADO", .rotulo = "[ CNPJ - CPF ]", .pronto = linhaRem},
         {.campo = "DESTINATARIO", .rotulo = "Remetente", .obrigatorio = true, .nome = "EdtRemetente", .colunas = 3}},
        {{.campo = "DBRGR_COBRANCA",
          .rotulo = "Destinatário",
          .nome = "DbRGr_Cobranca",
          .colunas = 4,
          .grupo = {{{.campo = "CNPJ_REM_DEST_DIGITADO", .rotulo = "[ CNPJ - CPF ]", .pronto = linhaDest},
                     {.campo = "REM_DEST", .rotulo = "Nome", .obrigatorio = true, .nome = "EdtDestinatario", .colunas = 3}},
                    {{.campo = "CEP", .rotulo = "CEP", .nome = "EdtCep", .largura = 9},
                     {.campo = "ENDERECO", .rotulo = "Endereço", .obrigatorio = true, .nome = "EditEndereco", .colunas = 3}},
                    {{.campo = "BAIRRO", .rotulo = "Bairro", .nome = "EdtBairro", .colunas = 2},
                     {.campo = "CIDADE", .rotulo = "Cidade", .obrigatorio = true, .nome = "EdtCidade", .colunas = 2}}}}},
        {{.campo = "PAGADOR", .rotulo = "", .colunas = 2, .pronto = pagador},
         {.campo = "AVISTA_DIGITADO", .rotulo = "", .pronto = CbVista},
         {.campo = "VL_FRETE", .rotulo = "Valor (R$)", .tipo = TipoCampo::Numero, .obrigatorio = true, .nome = "EdtVlFrete",
          .largura = 10}},
        {{.campo = "GROUPBOX1",
          .rotulo = "",
          .nome = "GroupBox1",
          .colunas = 4,
          .grupo = {{{.campo = "QTDE", .rotulo = "Qtde", .tipo = TipoCampo::Numero, .obrigatorio = true, .largura = 6},
                     {.campo = "PESO", .rotulo = "Peso (Kg)", .tipo = TipoCampo::Numero, .obrigatorio = true, .largura = 8},
                     {.campo = "CUBAGEM", .rotulo = "Cubagem", .tipo = TipoCampo::Numero, .obrigatorio = true, .largura = 8},
                     {.campo = "DT_EMISSAO", .rotulo = "Data", .tipo = TipoCampo::Misto, .obrigatorio = true, .largura = 16},
                     {.campo = "VL_DECLARADO", .rotulo = "Valor Mercadoria", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .largura = 10}}}}},
    });
    layout->addWidget(painel);
    // Found by the name given in the table above, so the two must be changed together. Without a
    // match the pointer is null, which the correction loop below tolerates.
    m_volumes = painel->findChild<QGroupBox*>(QStringLiteral("GroupBox1"));

    auto* botoes = new QHBoxLayout;
    auto* pesqCidade = new QPushButton(QStringLiteral("Cidade..."), this);
    pesqCidade->setObjectName(QStringLiteral("SB_PesqCidadeRem"));
    botoes->addWidget(pesqCidade);
    // The city lookup gives the city's name and state to the address.
    AoClicar(pesqCidade, this, [this] {
        // An empty answer means no city was chosen, and the address stays as it was.
        if (AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")).isEmpty())
            return;
        // The texts are cut to 50 and 2 characters before they go into the item. The lookup's
        // registers are global, so they are read right after it returns.
        m_romaneio.QryRomaneioItem->fieldByName(QStringLiteral("CIDADE")).setValue(RetornoPesquisa2.left(50));
        m_romaneio.QryRomaneioItem->fieldByName(QStringLiteral("UFREM")).setValue(RetornoPesquisa3.left(2));
    });
    botoes->addStretch();
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnIgnorar = new QPushButton(QStringLiteral("&Ignore"), this);
    BtnIgnorar->setObjectName(QStringLiteral("BtnIgnorar"));
    botoes->addWidget(BtnOk);
    botoes->addWidget(BtnIgnorar);
    layout->addLayout(botoes);

    AoClicar(BtnOk, this, [this] { BtnOkClick(); });
    AoClicar(BtnIgnorar, this, [this] { BtnIgnorarClick(); });
    connect(CbVista, &QCheckBox::toggled, this, [this] { CbVistaClick(); });
    // The client lookups fill the CNPJ/CPF and run what leaving it runs.
    AoClicar(pesqRem, this, [this] {
        const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
        if (cnpj.isEmpty())
            return;
        // Changing the text by code doesn't count as leaving the edit, so the manifest is told in
        // the next step.
        EdtCodRem->setText(cnpj);
        m_romaneio.RemetenteDigitado(cnpj);
    });
    AoClicar(pesqDest, this, [this] {
        const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
        if (cnpj.isEmpty())
            return;
        EdtCodDest->setText(cnpj);
        m_romaneio.DestinatarioDigitado(cnpj);
    });
    AoSair(EdtCodRem, this, [this] { m_romaneio.RemetenteDigitado(EdtCodRem->text()); });
    AoSair(EdtCodDest, this, [this] {
        // A blank recipient is passed over, so tabbing through the empty edit starts nothing. The
        // sender's handler above hands on its text even when blank.
        if (!EdtCodDest->text().trimmed().isEmpty())
            m_romaneio.DestinatarioDigitado(EdtCodDest->text());
    });
    // The lookup by field name can give null, in which case no handler is attached.
    if (auto* cep = m_campos->controle<QLineEdit>(QStringLiteral("CEP")))
        AoSair(cep, this, [this, cep] { m_romaneio.CepDigitado(cep->text()); });
    // Sets the starting state by hand, since toggled fires on a change alone. The box starts
    // unchecked, so the freight value starts disabled.
    CbVistaClick();

    // The address correction edits the address alone.
    if (m_correcao) {
        // CEP, street, district and city stay open, as does the city button. Disabling the payer
        // group also disables its three radio buttons. The freight value needs no entry here: it
        // is already disabled, and with CbVista disabled the clerk can't open it.
        for (QWidget* controle : {static_cast<QWidget*>(EdtCodRem), static_cast<QWidget*>(EdtCodDest),
                                  static_cast<QWidget*>(pesqRem), static_cast<QWidget*>(pesqDest),
                                  static_cast<QWidget*>(CbVista), static_cast<QWidget*>(pagador),
                                  m_campos->controle(QStringLiteral("DESTINATARIO")),
                                  m_campos->controle(QStringLiteral("REM_DEST")), static_cast<QWidget*>(m_volumes)}) {
            if (controle)
                controle->setEnabled(false);
        }
    }
}

void TFInserirRemessa::CbVistaClick()
{
    // Freight can be typed while cash payment is checked; unchecking disables the field but leaves
    // the value in it.
    if (QWidget* valor = m_campos->controle(QStringLiteral("VL_FRETE")))
        valor->setEnabled(CbVista->isChecked());
}

void TFInserirRemessa::BtnOkClick()
{
    RemessaDigitada remessa;
    remessa.correcao = m_correcao;
    remessa.cnpjRemetente = EdtCodRem->text();
    remessa.cnpjDestinatario = EdtCodDest->text();
    // The sender is the fallback: D when the recipient is checked, T for a third party, otherwise
    // R.
    remessa.pagador = RbDestinatario->isChecked() ? u'D' : RbTerceiro->isChecked() ? u'T' : u'R';
    remessa.avista = CbVista->isChecked();
    // When the manifest refuses the consignment, the dialog stays open and what was typed remains
    // for another try.
    if (m_romaneio.ConfirmaRemessa(remessa, m_tipo, m_sigla, m_numero))
        accept();
}

void TFInserirRemessa::BtnIgnorarClick()
{
    m_romaneio.IgnoraRemessa();
    // The base version is named on purpose: a plain reject() would reach the override below, which
    // calls this method again, without end.
    QDialog::reject();
}

void TFInserirRemessa::reject()
{
    // QDialog sends Escape and the closing of the window through reject(), so these ways out also
    // make the manifest drop the consignment, just as the button does.
    BtnIgnorarClick();
}

bool InsereRemessa(QWidget* dono, TRomaneio& romaneio, TipoRemessa tipo, const QString& sigla, const QString& numero,
                   bool correcao)
{
    TFInserirRemessa dialogo(dono, romaneio, tipo, sigla, numero, correcao);
    // True means that ConfirmaRemessa agreed; after any other way out the result is false. The
    // call returns once the dialog is closed, so the local dialog object lives long enough.
    return dialogo.execModal() == QDialog::Accepted;
}
