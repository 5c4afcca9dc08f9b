-- Record procedures of the lists the client screen's operational tab keeps: the CFOPs without
-- piece quantities, the responsibles of the control panel and of the cargo list, and the client
-- configurations with their list.

-- Adds ("I") or deletes ("E") a CFOP whose piece quantities the NF-e import does not take for the
-- client: four digits, once per client, stamped with the day and the user.
create function dbo.stored_iae_cliente_nao_importa_pecas_cfop(
  tipo varchar(1), codigo_cnpj_cpf varchar(14), cfop varchar(4),
  inout ret_codigo_cnpj_cpf varchar(14), inout ret_msg varchar(255))
language plpgsql as $$
declare
  cliente varchar := btrim(coalesce(stored_iae_cliente_nao_importa_pecas_cfop.codigo_cnpj_cpf, ''));
  codigo varchar := btrim(coalesce(stored_iae_cliente_nao_importa_pecas_cfop.cfop, ''));
begin
  ret_codigo_cnpj_cpf := cliente;
  ret_msg := null;
  if tipo = 'E' then
    delete from dbo.cliente_nao_importa_pecas_cfop c where c.codigo_cnpj_cpf = cliente and c.cfop = codigo;
    if not found then
      raise exception 'CFOP não cadastrado para este cliente.';
    end if;
    return;
  end if;
  if tipo <> 'I' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if codigo !~ '^[0-9]{4}$' then
    raise exception 'CFOP inválido: informe os quatro dígitos.';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
    raise exception 'Cliente não cadastrado.';
  end if;
  insert into dbo.cliente_nao_importa_pecas_cfop (codigo_cnpj_cpf, cfop, dt_inclusao, usuario)
  values (cliente, codigo, localtimestamp, dbo.usuario_carimbo(null))
  on conflict do nothing;
  if not found then
    raise exception 'CFOP já cadastrado para este cliente.';
  end if;
end;
$$;

-- Adds ("I") or removes ("E") a responsible of the client in the table `tabela` (the control
-- panel's or the cargo list's). What cannot be done is answered in `ret_msg`, nothing changed.
create function dbo.grava_cliente_usuario_responsavel(tabela regclass, tipo varchar(1), codigo_cnpj_cpf varchar(14),
                                                      usua_responsavel varchar(10))
returns varchar
language plpgsql as $$
declare
  cliente varchar := btrim(coalesce(grava_cliente_usuario_responsavel.codigo_cnpj_cpf, ''));
  responsavel varchar := upper(btrim(coalesce(grava_cliente_usuario_responsavel.usua_responsavel, '')));
  linhas integer;
begin
  if tipo = 'E' then
    execute format('delete from %s r where r.codigo_cnpj_cpf = $1 and upper(r.usua_responsavel) = $2', tabela)
      using cliente, responsavel;
    get diagnostics linhas = row_count;
    return case when linhas = 0 then 'Responsável não cadastrado para este cliente.' end;
  end if;
  if tipo <> 'I' then
    return 'Tipo de operação inválido: ' || coalesce(tipo, '') || '.';
  end if;
  if responsavel = '' then
    return 'Informe o responsável.';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
    return 'Cliente não cadastrado.';
  end if;
  if not exists (select 1 from dbo.modulousua m where upper(m.usuario) = responsavel) then
    return 'Usuário ' || responsavel || ' não cadastrado.';
  end if;
  execute format('insert into %s (codigo_cnpj_cpf, usua_responsavel, dt_inclusao) values ($1, $2, localtimestamp) '
                 'on conflict do nothing', tabela)
    using cliente, responsavel;
  get diagnostics linhas = row_count;
  return case when linhas = 0 then 'Usuário ' || responsavel || ' já é responsável por este cliente.' end;
end;
$$;

create function dbo.stored_iae_cliente_usuario_responsavel_monitoramento(
  tipo varchar(1), codigo_cnpj_cpf varchar(14), usua_responsavel varchar(10), inout ret_msg varchar(255))
language sql as $$
  select dbo.grava_cliente_usuario_responsavel('dbo.cliente_usuario_responsavel_monitoramento', $1, $2, $3)
$$;

create function dbo.stored_iae_cliente_usuario_responsavel_relacaocarga(
  tipo varchar(1), codigo_cnpj_cpf varchar(14), usua_responsavel varchar(10), inout ret_msg varchar(255))
language sql as $$
  select dbo.grava_cliente_usuario_responsavel('dbo.cliente_usuario_responsavel_relacaocarga', $1, $2, $3)
$$;

-- The configurations of every client billed under `cod_cnpj_cpf`, that client itself included,
-- each row with its own client: the billing party's list shows what was added for any of them.
create function dbo.getclienteconfiguracao(cod_cnpj_cpf varchar(14))
returns table (cd_config varchar(50), cod_cnpj_cpf varchar(14), cm_config varchar(255), tp_inativo_config boolean,
               tp_inativo boolean, dt_inclusao timestamp, usua_inclusao varchar(15), id_config integer)
language sql stable as $$
  select t.cd_config, cc.cod_cnpj_cpf, t.cm_config, t.tp_inativo, cc.tp_inativo, cc.dt_inclusao, cc.usua_inclusao,
         cc.id_config
    from dbo.cliente_configuracao cc
    join dbo.cliente_configuracao_tipo t on t.id_config = cc.id_config
   where cc.cod_cnpj_cpf in (select c.codigo_cnpj_cpf from dbo.cliente c where c.cod_cnpj_cpf_cob = $1
                             union all select btrim($1))
   order by t.cd_config, cc.cod_cnpj_cpf
$$;

-- Adds ("I", not active when `tp_inativo`) or removes ("E") a configuration type of the client;
-- a type is given to a client once. What cannot be done is answered in `ret_msg`.
create function dbo.stored_iae_cliente_configuracao(
  tipo varchar(1), cod_cnpj_cpf varchar(14), id_config integer, tp_inativo boolean, inout ret_msg varchar(255))
language plpgsql as $$
declare
  cliente varchar := btrim(coalesce(stored_iae_cliente_configuracao.cod_cnpj_cpf, ''));
  configuracao integer := stored_iae_cliente_configuracao.id_config;
begin
  ret_msg := null;
  if tipo = 'E' then
    delete from dbo.cliente_configuracao cc where cc.cod_cnpj_cpf = cliente and cc.id_config = configuracao;
    if not found then
      ret_msg := 'Configuração não cadastrada para este cliente.';
    end if;
    return;
  end if;
  if tipo <> 'I' then
    ret_msg := 'Tipo de operação inválido: ' || coalesce(tipo, '') || '.';
    return;
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
    ret_msg := 'Cliente não cadastrado.';
    return;
  end if;
  if not exists (select 1 from dbo.cliente_configuracao_tipo t where t.id_config = configuracao) then
    ret_msg := 'Tipo de configuração não cadastrado.';
    return;
  end if;
  insert into dbo.cliente_configuracao (cod_cnpj_cpf, id_config, tp_inativo, dt_inclusao, usua_inclusao)
  values (cliente, configuracao, coalesce(stored_iae_cliente_configuracao.tp_inativo, false), localtimestamp,
          left(dbo.getusuariosessao(), 15))
  on conflict do nothing;
  if not found then
    ret_msg := 'Configuração já cadastrada para este cliente.';
  end if;
end;
$$;
