-- Where a client's invoices and bank slips go: its billing address when one is kept (a street
-- in end_cob), otherwise its main address; the city and state are those of the address taken.
create view dbo.view_endereco_cobranca as
  select c.codigo_cnpj_cpf,
         case when usa_cobranca then c.end_cob else c.endereco end as endereco,
         case when usa_cobranca then c.end_cob_nr else c.endereco_nr end as numero,
         case when usa_cobranca then c.bairro_cob else c.bairro end as bairro,
         case when usa_cobranca then c.cep_cob else c.cep end as cep,
         d.descricao as cidade, d.sig_estado as uf
    from dbo.cliente c
    cross join lateral (select nullif(btrim(c.end_cob), '') is not null as usa_cobranca) u
    left join dbo.cidade d on d.codigo = case when u.usa_cobranca then c.cod_cidade_cob else c.cod_cidade end;
