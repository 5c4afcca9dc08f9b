-- The senders and recipients of earlier notes, each distinct address once, as the party lookups
-- of the note screens list them to copy a party already used. The filter columns stay plain
-- columns of the note so that the searches reach the name and address indexes.
create view dbo.view_pesquisanotadespacho_remetente as
select distinct n.rem_cod_cnpj_cpf, n.rem_nome, n.rem_siglaaerea, n.rem_endereco, n.rem_fone,
       n.rem_bairro, n.rem_cidade, n.rem_estado, n.rem_cep
  from dbo.nota_despacho n
 where n.rem_nome is not null;

create view dbo.view_pesquisanotadespacho_destinatario as
select distinct n.dest_cod_cnpj_cpf, n.dest_nome, n.dest_siglaaerea, n.dest_endereco, n.dest_fone,
       n.dest_bairro, n.dest_cidade, n.dest_estado, n.dest_cep, n.dest_localizacao
  from dbo.nota_despacho n
 where n.dest_nome is not null;

-- The standard boxes of every client group, as the box-code lookup lists them.
create view dbo.view_pesquisacubagem as
select c.sig_grupocliente, c.sigla, c.descricao, c.comprim, c.altura, c.largura
  from dbo.codcubagem c;
