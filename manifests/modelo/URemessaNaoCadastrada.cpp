// Consignments typed by hand on a manifest (unregistered consignments) and the correction of an
// item's delivery address: the rules behind their dialog.
#include <QRegularExpression>

#include "manifests/modelo/URomaneio.h"

using korv::db::Dataset;

namespace {

bool editando(const Dataset& itens)
{
    // In these two states the row holds values not yet posted. The methods below post or cancel
    // only then, and CepDigitado fills the address only then.
    return itens.state() == korv::db::DatasetState::Insert || itens.state() == korv::db::DatasetState::Edit;
}

bool vazio(const korv::db::Field& campo)
{
    // Blanks alone count as empty, so a field of spaces does not satisfy the mandatory check of
    // ConfirmaRemessa.
    return campo.isNull() || campo.asString().trimmed().isEmpty();
}

}  // namespace

void TRomaneio::RemetenteDigitado(const QString& cnpj)
{
    if (cnpj.trimmed().isEmpty())
        return;
    // The sender's name goes to DESTINATARIO and the receiver's to REM_DEST: on an item REM_DEST
    // is the party whose address is visited and DESTINATARIO the other one. A CNPJ without a
    // client leaves the name as it stands.
    const korv::db::Variant nome = m_conexao->queryValue(
        QStringLiteral("select left(nome, 40) from dbo.cliente where codigo_cnpj_cpf = :cnpj"), {cnpj.trimmed()});
    if (!korv::db::isNullValue(nome))
        defineItem("DESTINATARIO", nome);
}

void TRomaneio::DestinatarioDigitado(const QString& cnpj)
{
    Dataset cliente(m_conexao, QStringLiteral(
        "select left(c.nome, 40) as nome, c.bairro, c.endereco, c.cep, left(ci.descricao, 50) as cidade "
        "from dbo.cliente c left join dbo.cidade ci on ci.codigo = c.cod_cidade where c.codigo_cnpj_cpf = :cnpj"));
    cliente.setParamValues({cnpj.trimmed()});
    // The name is overwritten when a client is found and otherwise kept, so one typed by hand
    // survives an unknown CNPJ.
    cliente.open();
    if (!cliente.isEmpty())
        defineItem("REM_DEST", cliente.fieldByName("NOME").value());
    // The address follows the client, emptied when there is none.
    defineItem("BAIRRO", cliente.isEmpty() ? QVariant() : QVariant(cliente.fieldByName("BAIRRO").value()));
    defineItem("ENDERECO", cliente.isEmpty() ? QVariant() : QVariant(cliente.fieldByName("ENDERECO").value()));
    defineItem("CEP", cliente.isEmpty() ? QVariant() : QVariant(cliente.fieldByName("CEP").value()));
    defineItem("CIDADE", cliente.isEmpty() ? QVariant() : QVariant(cliente.fieldByName("CIDADE").value()));
}

bool TRomaneio::CepDigitado(const QString& cep)
{
    // Outside an insert or edit the CEP is accepted unchecked, because the defineItem calls below
    // would put a browsing row into edit.
    if (cep.trimmed().isEmpty() || !editando(*QryRomaneioItem))
        return true;
    Dataset busca(m_conexao, QStringLiteral("select * from dbo.stored_fk_cep('C', :cep, '', '', '', null)"));
    busca.setParamValues({cep.trimmed()});
    busca.open();
    if (busca.fieldByName("RETORNA").asString() != QLatin1String("SIM")) {
        mensagem(QStringLiteral("CEP incorreto."), QStringLiteral("Informação"));
        return false;
    }
    // Street type and name are joined by one blank, and the outer trim removes it when either part
    // is missing. "R" and "DAS FLORES" give "R DAS FLORES"; without a type the result is "DAS
    // FLORES".
    const QString endereco = (busca.fieldByName("RETLOG_ABREV").asString().trimmed() + QLatin1Char(' ')
                              + busca.fieldByName("RETENDERECO").asString().trimmed()).trimmed();
    defineItem("ENDERECO", endereco.left(40));
    defineItem("UFREM", busca.fieldByName("RETUF").asString());
    defineItem("BAIRRO", busca.fieldByName("RETBAIRRO").asString().left(20));
    defineItem("CIDADE", busca.fieldByName("RETCIDADE").asString().left(50));
    return true;
}

bool TRomaneio::IniciaCorrecaoEndereco(const QString& numero)
{
    static const QRegularExpression inteiro(QStringLiteral("^[0-9]+$"));
    // Digits alone pass, so an empty text, a sign or a blank inside the number is refused as well.
    if (!inteiro.match(numero.trimmed()).hasMatch()) {
        mensagem(QStringLiteral("Confira o número digitado no campo Doc, não pode conter caracter diferente 1 à 9"));
        foco(QStringLiteral("EdtLoc"));
        return false;
    }
    if (!QryRomaneioItem->isActive() || QryRomaneioItem->isEmpty())
        return false;
    // The row stays in edit for the dialog; ConfirmaRemessa posts it and IgnoraRemessa cancels it.
    QryRomaneioItem->edit();
    return true;
}

bool TRomaneio::ConfirmaRemessa(const RemessaDigitada& remessa, TipoRemessa tipo, const QString& sigla,
                                const QString& numero)
{
    // The loop stops at the first empty field and puts the focus there, so the order of the names
    // is the order in which the clerk is led through them. Kind Diversos skips this and, when new,
    // gets weight 1, cubage 0 and quantity 1 instead.
    if (tipo != TipoRemessa::Diversos) {
        for (const char* campo : {"DESTINATARIO", "REM_DEST", "ENDERECO", "CIDADE", "VL_FRETE", "QTDE", "PESO", "CUBAGEM",
                                  "DT_EMISSAO", "VL_DECLARADO"}) {
            if (vazio(QryRomaneioItem->fieldByName(QLatin1String(campo)))) {
                mensagem(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.[Cabecalho]"), QStringLiteral("Aviso"),
                         RomaneioAviso);
                foco(QLatin1String(campo));
                return false;
            }
        }
    } else if (!remessa.correcao) {
        defineItem("PESO", 1);
        defineItem("CUBAGEM", 0);
        defineItem("QTDE", 1);
    }
    // A correction changes an item that already has its key, kind and flags, so these are written
    // for a new consignment only.
    if (!remessa.correcao) {
        if (!remessa.cnpjRemetente.trimmed().isEmpty())
            defineItem("CNPJ_DEST", remessa.cnpjRemetente.trimmed());
        if (!remessa.cnpjDestinatario.trimmed().isEmpty())
            defineItem("CNPJ_REM_DEST", remessa.cnpjDestinatario.trimmed());
        defineItem("FRAP", remessa.pagador == u'D' ? QStringLiteral("S") : QStringLiteral("N"));
        defineItem("AVISTA", remessa.avista ? QStringLiteral("S") : QStringLiteral("N"));
        defineItem("SIGLADOC", sigla.trimmed().toUpper());
        defineItem("SIGLA_ORIGEM", sigla.trimmed().toUpper());
        defineItem("NUM_DOC", numero.trimmed());
        defineItem("TIPO_DOC", tipo == TipoRemessa::NotaDespacho ? QStringLiteral("E") : QStringLiteral("O"));
        defineItem("ALOCADO", QStringLiteral("S"));
        const korv::db::Variant grupo = m_conexao->queryValue(
            QStringLiteral("select codigo from dbo.grupoempresa where sigla = :sigla"), {sigla.trimmed().toUpper()});
        // A sigla without a company group leaves the column null instead of storing a group 0.
        defineItem("COD_GRUPOEMPRESA_DOC", korv::db::isNullValue(grupo) ? QVariant() : QVariant(grupo));
        defineItem("DOCUMENTO", sigla.trimmed().toUpper() + numero.trimmed());
        defineItem("TIPO_SERVICO", QStringLiteral("N"));
        defineItem("ROMANEIO_DEVOLUCAO", QStringLiteral("N"));
        // On a manifest being altered the null tells GravaItemRomaneio that this item was not
        // saved before and goes as an insert.
        defineItem("REMANEJAR", Modo == QLatin1String("A") ? QVariant() : QVariant(QStringLiteral("N")));
        defineItem("REMESSA_CADASTRADA", QStringLiteral("N"));
    }
    // Posted before the refresh hook runs, so the screen is brought up to date with the finished
    // row.
    if (editando(*QryRomaneioItem))
        QryRomaneioItem->post();
    if (Tela.atualiza)
        Tela.atualiza();
    return true;
}

void TRomaneio::IgnoraRemessa()
{
    if (editando(*QryRomaneioItem))
        QryRomaneioItem->cancel();
    if (Tela.atualiza)
        Tela.atualiza();
}
