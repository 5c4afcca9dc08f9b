-- Billing parties and delivery addresses of the demo clients: each client is billed and
-- receives at its own address, except the Belo Horizonte branch, whose freight the São Paulo
-- head office pays.
update dbo.cliente
   set cod_cnpj_cpf_cob = codigo_cnpj_cpf, cep_cob = cep, end_cob_log = endereco_log, end_cob = endereco,
       end_cob_nr = endereco_nr, end_cob_compl = endereco_compl, bairro_cob = bairro, cod_cidade_cob = cod_cidade,
       cep_ent = cep, endereco_log_ent = endereco_log, endereco_ent = endereco, endereco_nr_ent = endereco_nr,
       endereco_compl_ent = endereco_compl, bairro_ent = bairro, cod_cidade_ent = cod_cidade
 where cod_cnpj_cpf_cob is null;

update dbo.cliente f
   set cod_cnpj_cpf_cob = m.codigo_cnpj_cpf, cep_cob = m.cep, end_cob_log = m.endereco_log, end_cob = m.endereco,
       end_cob_nr = m.endereco_nr, end_cob_compl = m.endereco_compl, bairro_cob = m.bairro,
       cod_cidade_cob = m.cod_cidade
  from dbo.cliente m
 where f.codigo_cnpj_cpf = '11222333000262' and m.codigo_cnpj_cpf = '11222333000181';
