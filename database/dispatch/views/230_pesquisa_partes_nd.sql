-- The senders and recipients of earlier notes, each distinct address once, as the party lookups
-- of the note screens list them to copy a party already used (kept apart from the notes, so the
-- searches reach the name and address indexes of the addresses alone).
create view dbo.view_pesquisanotadespacho_remetente as
select r.rem_cod_cnpj_cpf, r.rem_nome, r.rem_siglaaerea, r.rem_endereco, r.rem_fone, r.rem_bairro, r.rem_cidade,
       r.rem_estado, r.rem_cep
  from dbo.remetente_anterior_nd r;

create view dbo.view_pesquisanotadespacho_destinatario as
select d.dest_cod_cnpj_cpf, d.dest_nome, d.dest_siglaaerea, d.dest_endereco, d.dest_fone, d.dest_bairro, d.dest_cidade,
       d.dest_estado, d.dest_cep, d.dest_localizacao
  from dbo.destinatario_anterior_nd d;

-- The standard boxes of every client group, as the box-code lookup lists them.
create view dbo.view_pesquisacubagem as
select c.sig_grupocliente, c.sigla, c.descricao, c.comprim, c.altura, c.largura
  from dbo.codcubagem c;
