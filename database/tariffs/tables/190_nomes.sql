-- The names users know the content, service and tariff-model tables and columns by, and the
-- texts of the rules a value can break.

comment on constraint servico_tp_tarifa on dbo.servico is
  'O tipo de tarifa do serviço deve ser A (Aérea), R (Rodoviária), C (Fracionada) ou E (Expressa).';
comment on constraint servico_limites_nao_negativos on dbo.servico is
  'Os limites de peso e de KM do serviço não podem ser negativos.';
comment on constraint modelo_padrao_cubagem on dbo.taraereamod is
  'O padrão de cubagem do modelo deve ser um número inteiro maior que zero.';
comment on constraint modelo_padrao_cubagem on dbo.tarrodmod is
  'O padrão de cubagem do modelo deve ser um número inteiro maior que zero.';
comment on constraint modelo_padrao_cubagem on dbo.tarexpressamod is
  'O padrão de cubagem do modelo deve ser um número inteiro maior que zero.';
comment on constraint modelo_padrao_cubagem on dbo.tarcorreiomod is
  'O padrão de cubagem do modelo deve ser um número inteiro maior que zero.';

comment on table dbo.conteudo is 'Conteúdo';
comment on table dbo.embalagem is 'Embalagem';
comment on table dbo.conteudo_embalagem is 'Embalagem do Conteúdo';
comment on table dbo.cliente_conteudo is 'Conteúdo do Cliente';
comment on table dbo.cliente_conteudo_embalagem is 'Embalagem do Conteúdo do Cliente';
comment on table dbo.servico is 'Serviço';
comment on table dbo.taraereamod is 'Modelo de Tarifa Aérea';
comment on table dbo.tarrodmod is 'Modelo de Tarifa Rodoviária';
comment on table dbo.tarexpressamod is 'Modelo de Tarifa Expressa';
comment on table dbo.tarcorreiomod is 'Modelo de Tarifa Fracionada';

comment on column dbo.conteudo.id_conteudo is 'Cod.';
comment on column dbo.conteudo.ds_conteudo is 'Descrição Conteúdo';
comment on column dbo.embalagem.id_embalagem is 'Cod.';
comment on column dbo.embalagem.ds_embalagem is 'Descrição da Embalagem';
comment on column dbo.embalagem.ds_embalagem_ing is 'Descrição da Embalagem em Inglês';
comment on column dbo.conteudo_embalagem.id_embalagem is 'Embalagem';
comment on column dbo.cliente_conteudo.cod_cnpj_cpf is 'Cliente';
comment on column dbo.cliente_conteudo.id_conteudo is 'Conteúdo';
comment on column dbo.cliente_conteudo_embalagem.id_embalagem is 'Embalagem';
comment on column dbo.servico.id_servico is 'Código';
comment on column dbo.servico.cd_cnpj_cpf is 'Cliente';
comment on column dbo.servico.ds_servico is 'Descrição do serviço';
comment on column dbo.servico.tp_servico is 'Tipo';
comment on column dbo.servico.cd_servico is 'Cód.Serviço Cliente';
comment on column dbo.servico.limite_peso is 'Peso Limite';
comment on column dbo.servico.limite_km is 'KM Limite';
comment on column dbo.taraereamod.sig_grupocliente is 'Grupo';
comment on column dbo.taraereamod.sequencia is 'Modelo';
comment on column dbo.taraereamod.descricao_modelo is 'Descrição do Modelo';
comment on column dbo.taraereamod.padrao_cubagem is 'Padrão Cubagem';
comment on column dbo.tarrodmod.sig_grupocliente is 'Grupo';
comment on column dbo.tarrodmod.sequencia is 'Modelo';
comment on column dbo.tarrodmod.descricao_modelo is 'Descrição do Modelo';
comment on column dbo.tarrodmod.padrao_cubagem is 'Padrão Cubagem';
comment on column dbo.tarexpressamod.sig_grupocliente is 'Grupo';
comment on column dbo.tarexpressamod.sequencia is 'Modelo';
comment on column dbo.tarexpressamod.descricao_modelo is 'Descrição do Modelo';
comment on column dbo.tarexpressamod.padrao_cubagem is 'Padrão Cubagem';
comment on column dbo.tarcorreiomod.sig_grupocliente is 'Grupo';
comment on column dbo.tarcorreiomod.sequencia is 'Modelo';
comment on column dbo.tarcorreiomod.descricao_modelo is 'Descrição do Modelo';
comment on column dbo.tarcorreiomod.padrao_cubagem is 'Padrão Cubagem';
