/*
 * Turns the XML of an MDF-e into a one-column PDF. leXml makes one pass over the XML and collects
 * the printed values as plain text, GeraDamdfe draws them from top to bottom, and two helpers make
 * the bar code and the QR code as images. The vertical position y drives the layout: each drawn
 * block moves it down, and it also decides how wide a line may be. Nothing is opened for writing
 * until the access key has the right length.
 */
#include "FuncaoGlobal/UDamdfe.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cstring>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QXmlStreamReader>
#include <memory>

#include <qrencode.h>
#include <zint.h>

namespace {

// What the DAMDFE shows of the MDF-e.
struct DadosMdfe {
    QString chave, modelo, serie, numero, emissao, ufInicio, ufFim;
    QString cnpjEmitente, nomeEmitente, placa, condutor, cpfCondutor;
    QString qtdCte, qtdNfe, valorCarga, pesoCarga, qrCode, protocolo;
    QStringList documentos;
};

// Keeps the names of the open elements as a stack, so a text is matched by its element and that
// element's parent. Malformed XML ends the loop early and returns what was read up to there; the
// caller's test of the key length is what rejects a document without a key.
DadosMdfe leXml(const QString& xml)
{
    DadosMdfe d;
    QXmlStreamReader leitor(xml);
    QStringList caminho;
    while (!leitor.atEnd()) {
        leitor.readNext();
        if (leitor.isStartElement()) {
            caminho << leitor.name().toString();
            if (leitor.name() == QLatin1String("infMDFe"))
                d.chave = leitor.attributes().value(QLatin1String("Id")).toString().mid(4);
        } else if (leitor.isEndElement()) {
            caminho.removeLast();
        } else if (leitor.isCharacters() && !leitor.isWhitespace() && !caminho.isEmpty()) {
            const QString campo = caminho.last();
            const QString pai = caminho.size() > 1 ? caminho.at(caminho.size() - 2) : QString();
            const QString texto = leitor.text().toString().trimmed();
            // The parent tells apart fields that share a name: xNome under emit is the issuer and
            // under condutor the driver. A later match overwrites an earlier one.
            auto poe = [&](const char* nome, const char* dono, QString& destino) {
                if (campo == QLatin1String(nome) && (!*dono || pai == QLatin1String(dono)))
                    destino = texto;
            };
            poe("mod", "ide", d.modelo);
            poe("serie", "ide", d.serie);
            poe("nMDF", "ide", d.numero);
            poe("dhEmi", "ide", d.emissao);
            poe("UFIni", "ide", d.ufInicio);
            poe("UFFim", "ide", d.ufFim);
            poe("CNPJ", "emit", d.cnpjEmitente);
            poe("xNome", "emit", d.nomeEmitente);
            poe("placa", "veicTracao", d.placa);
            poe("xNome", "condutor", d.condutor);
            poe("CPF", "condutor", d.cpfCondutor);
            poe("qCTe", "tot", d.qtdCte);
            poe("qNFe", "tot", d.qtdNfe);
            poe("vCarga", "tot", d.valorCarga);
            poe("qCarga", "tot", d.pesoCarga);
            poe("qrCodMDFe", "infMDFeSupl", d.qrCode);
            poe("nProt", "infProt", d.protocolo);
            // Document keys are collected in file order, whatever their parent element is.
            if (campo == QLatin1String("chNFe") || campo == QLatin1String("chCTe"))
                d.documentos << texto;
        }
    }
    return d;
}

// The key in groups of four digits, as the document prints it.
QString chaveEmGrupos(const QString& chave)
{
    QStringList grupos;
    // A key of 44 digits gives 11 groups; a shorter last group is kept as it is.
    for (int i = 0; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

QImage codigo128(const QString& texto)
{
    // The deleter frees the symbol on every way out, including the failed encoding.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> simbolo(ZBarcode_Create(), ZBarcode_Delete);
    simbolo->symbology = BARCODE_CODE128;
    // The text under the bars is switched off because the key is printed separately.
    simbolo->show_hrt = 0;
    simbolo->height = 50;
    const QByteArray dados = texto.toLatin1();
    // Codes below ZINT_ERROR are warnings and still leave a usable bitmap. From there on the
    // result is a null image, and the caller leaves the bar code out.
    if (ZBarcode_Encode_and_Buffer(simbolo.get(), reinterpret_cast<const unsigned char*>(dados.constData()), int(dados.size()), 0)
        >= ZINT_ERROR)
        return {};
    QImage imagem(simbolo->bitmap_width, simbolo->bitmap_height, QImage::Format_RGB888);
    // Rows are copied one at a time because QImage pads each line to a multiple of four bytes: a
    // width of 101 pixels is 303 bytes in the bitmap but 304 in the image.
    for (int y = 0; y < simbolo->bitmap_height; ++y)
        std::memcpy(imagem.scanLine(y), simbolo->bitmap + std::size_t(y) * std::size_t(simbolo->bitmap_width) * 3,
                    std::size_t(simbolo->bitmap_width) * 3);
    return imagem;
}

QImage qrCode(const QString& texto)
{
    // Version 0 lets the library choose the smallest symbol that fits. Text it cannot encode gives
    // null, and so a null image.
    QRcode* codigo = QRcode_encodeString(texto.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!codigo)
        return {};
    QImage imagem(codigo->width, codigo->width, QImage::Format_Mono);
    // In a mono image colour 1 is white and 0 is black, so the image starts white and only the
    // dark modules are set.
    imagem.fill(1);
    for (int y = 0; y < codigo->width; ++y)
        for (int x = 0; x < codigo->width; ++x)
            if (codigo->data[y * codigo->width + x] & 1)
                imagem.setPixel(x, y, 0);
    QRcode_free(codigo);
    return imagem;
}

}  // namespace

bool GeraDamdfe(const QString& xml, const QString& arquivoPdf)
{
    const DadosMdfe d = leXml(xml);
    if (d.chave.size() != 44)
        return false;
    QPdfWriter pdf(arquivoPdf);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // Coordinates are now dots of 1/300 inch, so the margin of 120 is 0.4 inch, about 10 mm. This
    // has to come before the page width is read.
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("DAMDFE ") + d.chave);
    pdf.setCreator(QStringLiteral("Korvelta"));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    const int margem = 120;
    const int largura = pdf.width() - 2 * margem;
    int y = margem;
    // The QR code takes the top right corner: the lines beside it leave it room.
    const int ladoQr = 500;
    // The code starts 200 below the margin, so it ends at 120 + 200 + 500 = 820.
    const int fimQr = margem + 200 + ladoQr;
    auto linha = [&](const QString& texto, int tamanho = 9, bool negrito = false) {
        QFont fonte(QStringLiteral("Sans"), tamanho);
        fonte.setBold(negrito);
        p.setFont(fonte);
        // The start of the line decides: above 820 it gives up the 500 of the code and a gap of
        // 40, below that it takes the full width. The box is two text lines high to leave room for
        // one wrap.
        const int livre = y < fimQr ? largura - ladoQr - 40 : largura;
        const QRect caixa(margem, y, livre, p.fontMetrics().height() * 2);
        p.drawText(caixa, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, texto);
        y += caixa.height();
    };
    // The logo of the MDF-e folder, when it is there, heads the document.
    const QImage logo(QFileInfo(arquivoPdf).dir().filePath(QStringLiteral("logoKorvMDFe.jpg")));
    if (!logo.isNull()) {
        // The logo keeps its proportions within 600 by 200: one of 1200 by 300 is drawn 600 by
        // 150, and y moves down 170.
        const QSize tamanho = logo.size().scaled(600, 200, Qt::KeepAspectRatio);
        p.drawImage(QRect(QPoint(margem, y), tamanho), logo);
        y += tamanho.height() + 20;
    }
    linha(QStringLiteral("DAMDFE - Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais"), 12, true);
    linha(d.nomeEmitente + QStringLiteral("   CNPJ ") + d.cnpjEmitente, 10, true);
    linha(QStringLiteral("Modelo %1   Série %2   Número %3   Emissão %4   UF Carreg. %5   UF Descarreg. %6")
              .arg(d.modelo, d.serie, d.numero, d.emissao, d.ufInicio, d.ufFim));
    y += 30;
    const QImage barras = codigo128(d.chave);
    if (!barras.isNull()) {
        p.drawImage(QRect(margem, y, largura - ladoQr - 60, 220), barras);
        y += 240;
    }
    linha(QStringLiteral("Chave de acesso: ") + chaveEmGrupos(d.chave), 10, true);
    if (!d.protocolo.isEmpty())
        linha(QStringLiteral("Protocolo de autorização: ") + d.protocolo);
    // Without a query address in the XML the code holds the bare access key.
    const QImage qr = qrCode(d.qrCode.isEmpty() ? d.chave : d.qrCode);
    if (!qr.isNull())
        p.drawImage(QRect(margem + largura - ladoQr, margem + 200, ladoQr, ladoQr), qr);
    y += 30;
    linha(QStringLiteral("Modal Rodoviário de Carga"), 10, true);
    // The form of arg with several values fills all places in one pass, so a "%1" inside a name is
    // printed and not replaced.
    linha(QStringLiteral("Placa: %1   Condutor: %2   CPF: %3").arg(d.placa, d.condutor, d.cpfCondutor));
    linha(QStringLiteral("Qtd. CT-e: %1   Qtd. NF-e: %2   Valor da carga: %3   Peso total: %4")
              .arg(d.qtdCte.isEmpty() ? QStringLiteral("0") : d.qtdCte, d.qtdNfe.isEmpty() ? QStringLiteral("0") : d.qtdNfe,
                   d.valorCarga, d.pesoCarga));
    y += 30;
    linha(QStringLiteral("Documentos vinculados"), 10, true);
    for (const QString& documento : d.documentos) {
        // The test comes before the drawing, so a new page is started only when there is another
        // key to print.
        if (y > pdf.height() - margem) {
            pdf.newPage();
            y = margem;
        }
        linha(chaveEmGrupos(documento), 8);
    }
    linha(QStringLiteral("Korvelta"), 7);
    return p.end();
}
