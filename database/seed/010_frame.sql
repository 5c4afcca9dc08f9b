-- Company groups offered at login, their configuration, the departments, and the
-- administrator of group 1, whose empty password is set at the first login.
insert into dbo.cidade (descricao, sig_estado) values
  ('SÃO PAULO', 'SP'),
  ('BELO HORIZONTE', 'MG'),
  ('RIO DE JANEIRO', 'RJ');

insert into dbo.grupoempresa (codigo, nome, sigla, endereco, bairro, cod_cidade, cep, cgc, fone_com,
                              apresentar_valor, imp_rol_matricial, exp_central, relatorio, inf_nr_nd)
select g.codigo, g.nome, g.sigla, g.endereco, g.bairro, c.codigo, g.cep, g.cgc, g.fone_com, 'S', 'N',
       g.exp_central, '', g.inf_nr_nd
  from (values
    (1, 'São Paulo', 'SAO', 'AV. WASHINGTON LUIS, 6817', 'CAMPO BELO', 'SÃO PAULO', '04627005',
     '01234567000101', '1155550100', 'S', false),
    (2, 'Belo Horizonte', 'BHZ', 'AV. CARLOS LUZ, 1300', 'CAICARA', 'BELO HORIZONTE', '31230000',
     '01234567000282', '3135550100', 'N', false),
    (3, 'Rio de Janeiro', 'RIO', 'AV. VINTE DE JANEIRO, S/N', 'GALEAO', 'RIO DE JANEIRO', '21941900',
     '01234567000363', '2135550100', 'N', true))
    as g (codigo, nome, sigla, endereco, bairro, cidade, cep, cgc, fone_com, exp_central, inf_nr_nd)
  join dbo.cidade c on c.descricao = g.cidade;

insert into dbo.configuracao (cod_grupoempresa, sigla_grupoempresa, grupo_status, grupo_minuta,
                              dir_atualizacao, web_server, web_server_rep, web_crystal, web_relgeral,
                              desativa_envio_email) values
  (1, 'SAO', 'MATRIZ', 1, 'atualizacao/', 'http://localhost:8080/', 'http://localhost:8081/',
   'relatorios/', 'relgeral/', false),
  (2, 'BHZ', 'FILIAL', 2, 'atualizacao/', 'http://localhost:8080/', 'http://localhost:8081/',
   'relatorios/', 'relgeral/', false),
  (3, 'RIO', 'FILIAL', 3, 'atualizacao/', 'http://localhost:8080/', 'http://localhost:8081/',
   'relatorios/', 'relgeral/', false);

insert into dbo.korvgrupo (idgrupo, grupo) values
  (1, 'INFORMÁTICA'),
  (2, 'OPERACIONAL'),
  (3, 'FATURAMENTO'),
  (4, 'SAC'),
  (5, 'DIRETORIA');

insert into dbo.modulousua (cod_grupoempresa, usuario, senha, nome, idgrupo, setor, exibe_valores) values
  (1, 'ADMIN', null, 'Administrador do Sistema', 1, 'TI', 'S');

insert into dbo.acessonivel3btn (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3,
                                 desc_btn, enabled_btn)
select 1, 'ADMIN', 'OPERACIONAL', 'Tabela', 'Capacidade', b, 'S'
  from unnest(array['Incluir', 'Alterar', 'Excluir']) b;

insert into dbo.acessonivel4btn (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3,
                                 desc_nivel4, desc_btn, enabled_btn)
select 1, 'ADMIN', 'OPERACIONAL', 'Cadastro', 'Grupos', 'Grupo de Empresa', b, 'S'
  from unnest(array['Incluir', 'Alterar', 'Excluir']) b;

insert into dbo.configmensagem (ds_erro, ds_mensagem) values
  ('duplicate key value', 'Registro já cadastrado.'),
  ('violates foreign key constraint', 'Operação não permitida: o registro está ligado a outro cadastro.'),
  ('violates not-null constraint', 'Preencha os campos obrigatórios.'),
  ('value too long', 'Um dos valores informados é maior do que o campo permite.'),
  ('deadlock detected', 'O registro está em uso por outro usuário. Tente novamente.');

-- The oldest program accepted: any build of this source tree passes until a newer row is added.
insert into dbo.versao_sistema (dt_versao, ds_versao, ds_mensagem) values
  ('2024-01-01 00:00', '1.0', 'Existe uma nova versão do sistema. O aplicativo será atualizado.');
