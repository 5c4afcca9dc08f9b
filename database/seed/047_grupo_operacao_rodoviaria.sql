-- The road-operation company group: a client checked "Operação Rodoviária" belongs to it.
insert into dbo.grupoempresa (codigo, nome, sigla, endereco, bairro, cod_cidade, cep, cgc, fone_com,
                              apresentar_valor, imp_rol_matricial, exp_central, relatorio, inf_nr_nd)
select 103, 'Operação Rodoviária', 'ROD', 'AV. WASHINGTON LUIS, 6817', 'CAMPO BELO', c.codigo, '04627005',
       '01234567000444', '1155550100', 'S', 'N', 'N', '', false
  from dbo.cidade c
 where c.descricao = 'SÃO PAULO' and c.sig_estado = 'SP'
 order by c.codigo
 limit 1;
insert into dbo.grupoempresa_operacao_rodoviaria (cod_grupoempresa) values (103);
