-- Record procedures of the agents: the agent row with its history, its place monitors, archive
-- responsibles and occurrence codes. Each runs as one statement of the caller, so one transaction.
-- Those that write a history (the agent's, its responsibles', its monitors') run as the owner:
-- the program's role reads the histories and never writes them; the user stamped is the session's.

-- Whether the bound user may type an agent's bank data: the Incluir of the named right "Banco"
-- under Cadastro > Agente (the owner and administrators always). The screen asks the same.
create function dbo.direito_banco_agente()
returns boolean
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_direito('OPERACIONAL', 'Cadastro', 'Agente', array['Incluir'], 'Banco');
  return true;
exception when insufficient_privilege then
  return false;
end;
$$;

-- The agent row: "I" adds it, "A" changes it, "E" deletes it; key sigla + CNPJ/CPF. Every version
-- is copied to dbo.agente_log with the server's time and the session's user.
create function dbo.stored_iae_agente(
  tipo varchar(1), sigla varchar(3), nome varchar(40), endereco_log varchar(10), endereco varchar(40),
  endereco_nr varchar(6), endereco_compl varchar(20), bairro varchar(20), cep varchar(8), cod_cidade integer,
  cgc varchar(14), insc_est varchar(15), fone_res varchar(30), fone_com varchar(30), fone_com2 varchar(30),
  fone_com3 varchar(30), fax varchar(30), fax2 varchar(30), celular varchar(30), celular2 varchar(30),
  celular3 varchar(30), bip varchar(30), mail varchar(255), mail_comissao varchar(255), banco varchar(20),
  conta varchar(20), agencia varchar(8), correntista varchar(100), cod_identificacao varchar(20),
  cod_cnpj_cpf_correntista varchar(14), sig_transportadora varchar(3), inativo boolean,
  homologa_comissao_malote boolean, tp_comissao boolean, tp_exige_confere_agente boolean,
  tp_exige_nf_agente boolean, inout retornasig varchar(3), inout retornacgc varchar(14))
language plpgsql security definer set search_path = dbo, pg_catalog, pg_temp as $$
declare
  p alias for $1;
  linha dbo.agente;
  antes dbo.agente;
  quem varchar(10) := left(dbo.getusuariosessao(), 10);
  texto varchar;
begin
  perform dbo.exige_usuario();
  linha.sigla := upper(btrim(coalesce(stored_iae_agente.sigla, '')));
  linha.cgc := upper(btrim(coalesce(stored_iae_agente.cgc, '')));
  retornasig := linha.sigla;
  retornacgc := linha.cgc;
  select * into antes from dbo.agente a where a.sigla = linha.sigla and a.cgc = linha.cgc for update;
  if p in ('A', 'E') and antes.sigla is null then
    raise exception 'Agente % / % não cadastrado.', linha.sigla, linha.cgc;
  end if;

  if p = 'E' then
    delete from dbo.agente a where a.sigla = linha.sigla and a.cgc = linha.cgc;
    insert into dbo.agente_log select (antes).*, localtimestamp, quem, 'E';
    return;
  elsif p not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', p;
  end if;

  linha.nome := upper(btrim(stored_iae_agente.nome));
  linha.endereco_log := nullif(upper(btrim(stored_iae_agente.endereco_log)), '');
  linha.endereco := upper(btrim(stored_iae_agente.endereco));
  linha.endereco_nr := nullif(btrim(stored_iae_agente.endereco_nr), '');
  linha.endereco_compl := nullif(btrim(stored_iae_agente.endereco_compl), '');
  linha.bairro := nullif(upper(btrim(stored_iae_agente.bairro)), '');
  linha.cep := upper(btrim(stored_iae_agente.cep));
  linha.cod_cidade := stored_iae_agente.cod_cidade;
  -- An agent without a state registration is exempt.
  linha.insc_est := coalesce(nullif(upper(btrim(stored_iae_agente.insc_est)), ''), 'ISENTO');
  linha.fone_res := nullif(btrim(stored_iae_agente.fone_res), '');
  linha.fone_com := btrim(stored_iae_agente.fone_com);
  linha.fone_com2 := nullif(btrim(stored_iae_agente.fone_com2), '');
  linha.fone_com3 := nullif(btrim(stored_iae_agente.fone_com3), '');
  linha.fax := nullif(btrim(stored_iae_agente.fax), '');
  linha.fax2 := nullif(btrim(stored_iae_agente.fax2), '');
  linha.celular := nullif(btrim(stored_iae_agente.celular), '');
  linha.celular2 := nullif(btrim(stored_iae_agente.celular2), '');
  linha.celular3 := nullif(btrim(stored_iae_agente.celular3), '');
  linha.bip := nullif(btrim(stored_iae_agente.bip), '');
  linha.mail := nullif(lower(btrim(stored_iae_agente.mail)), '');
  linha.mail_comissao := nullif(lower(btrim(stored_iae_agente.mail_comissao)), '');
  linha.banco := nullif(btrim(stored_iae_agente.banco), '');
  linha.conta := nullif(btrim(stored_iae_agente.conta), '');
  linha.agencia := nullif(btrim(stored_iae_agente.agencia), '');
  linha.correntista := nullif(btrim(stored_iae_agente.correntista), '');
  linha.cod_identificacao := nullif(btrim(stored_iae_agente.cod_identificacao), '');
  linha.cod_cnpj_cpf_correntista := nullif(upper(btrim(stored_iae_agente.cod_cnpj_cpf_correntista)), '');
  linha.sig_transportadora := nullif(upper(btrim(stored_iae_agente.sig_transportadora)), '');
  linha.inativo := coalesce(stored_iae_agente.inativo, false);
  linha.homologa_comissao_malote := coalesce(stored_iae_agente.homologa_comissao_malote, false);
  linha.tp_comissao := coalesce(stored_iae_agente.tp_comissao, false);
  linha.tp_exige_confere_agente := coalesce(stored_iae_agente.tp_exige_confere_agente, false);
  linha.tp_exige_nf_agente := coalesce(stored_iae_agente.tp_exige_nf_agente, false);

  if linha.sigla = '' or coalesce(linha.endereco, '') = '' or coalesce(linha.nome, '') = '' or linha.cgc = ''
     or coalesce(linha.fone_com, '') = '' or linha.cod_cidade is null or coalesce(linha.cep, '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if not exists (select 1 from dbo.siglaaerea s where s.sigla = linha.sigla) then
    raise exception 'Sigla Aérea não Existe.';
  end if;
  if not exists (select 1 from dbo.cidade c where c.codigo = linha.cod_cidade) then
    raise exception 'Descrição da Cidade não Existe, com esse Estado.';
  end if;
  if linha.sig_transportadora is not null
     and not exists (select 1 from dbo.transportadora t where t.sigla = linha.sig_transportadora) then
    raise exception 'Não existe cadastro desta Transportadora no sistema!';
  end if;
  -- The bank data is typed only under its right: the screen locks the edits, this refuses the rest.
  if (linha.banco, linha.conta, linha.agencia, linha.correntista, linha.cod_identificacao)
       is distinct from (antes.banco, antes.conta, antes.agencia, antes.correntista, antes.cod_identificacao)
     and not dbo.direito_banco_agente() then
    raise exception 'Sem direito de alterar os dados bancários do agente (Banco).' using errcode = '42501';
  end if;

  if p = 'I' then
    if antes.sigla is not null then
      raise exception 'Agente % / % já cadastrado.', linha.sigla, linha.cgc;
    end if;
    linha.usua_inclusao := quem;
    linha.dt_inclusao := localtimestamp;
    linha.nao_envia_email_coleta := false;
    insert into dbo.agente select (linha).*;
  else
    linha.usua_inclusao := antes.usua_inclusao;
    linha.dt_inclusao := antes.dt_inclusao;
    linha.nao_envia_email_coleta := antes.nao_envia_email_coleta;
    linha.numero_nd := antes.numero_nd;
    linha.email := antes.email;
    linha.contato1 := antes.contato1;
    linha.usua_alteracao := quem;
    linha.dt_alteracao := localtimestamp;
    update dbo.agente a set (nome, endereco_log, endereco, endereco_nr, endereco_compl, bairro, cep, cod_cidade,
                             insc_est, fone_res, fone_com, fone_com2, fone_com3, fax, fax2, celular, celular2,
                             celular3, bip, mail, mail_comissao, banco, conta, agencia, correntista,
                             cod_identificacao, cod_cnpj_cpf_correntista, sig_transportadora, inativo,
                             homologa_comissao_malote, tp_comissao, tp_exige_confere_agente, tp_exige_nf_agente,
                             usua_alteracao, dt_alteracao)
      = (linha.nome, linha.endereco_log, linha.endereco, linha.endereco_nr, linha.endereco_compl, linha.bairro,
         linha.cep, linha.cod_cidade, linha.insc_est, linha.fone_res, linha.fone_com, linha.fone_com2,
         linha.fone_com3, linha.fax, linha.fax2, linha.celular, linha.celular2, linha.celular3, linha.bip,
         linha.mail, linha.mail_comissao, linha.banco, linha.conta, linha.agencia, linha.correntista,
         linha.cod_identificacao, linha.cod_cnpj_cpf_correntista, linha.sig_transportadora, linha.inativo,
         linha.homologa_comissao_malote, linha.tp_comissao, linha.tp_exige_confere_agente,
         linha.tp_exige_nf_agente, linha.usua_alteracao, linha.dt_alteracao)
     where a.sigla = linha.sigla and a.cgc = linha.cgc;
  end if;
  insert into dbo.agente_log select (linha).*, localtimestamp, quem, p;
end;
$$;

-- Archive-sector responsibles ("I" adds, "E" removes); a refusal comes back in ret_msg.
create function dbo.stored_iae_agente_usuario_responsavel(tipo varchar(1), sig_agente varchar(3),
                                                          usua_responsavel varchar(10), out ret_msg varchar(255))
language plpgsql security definer set search_path = dbo, pg_catalog, pg_temp as $$
declare
  s varchar := upper(btrim(coalesce(stored_iae_agente_usuario_responsavel.sig_agente, '')));
  u varchar := upper(btrim(coalesce(stored_iae_agente_usuario_responsavel.usua_responsavel, '')));
begin
  perform dbo.exige_usuario();
  ret_msg := dbo.confere_responsavel_agente(tipo, s, u,
               exists (select 1 from dbo.agente_usuario_responsavel r
                        where r.sig_agente = s and upper(r.usua_responsavel) = u));
  if ret_msg <> '' then
    return;
  end if;
  if tipo = 'I' then
    insert into dbo.agente_usuario_responsavel (sig_agente, usua_responsavel) values (s, u);
  else
    delete from dbo.agente_usuario_responsavel r where r.sig_agente = s and upper(r.usua_responsavel) = u;
  end if;
  insert into dbo.agente_usuario_responsavel_log (sig_agente, usua_responsavel, usuario, tp_acao)
  values (s, u, left(dbo.getusuariosessao(), 10), tipo);
end;
$$;

-- Place monitors, as the archive responsibles.
create function dbo.stored_iae_agente_usuario_responsavel_monitoramento(
  tipo varchar(1), sig_agente varchar(3), usua_responsavel varchar(10), out ret_msg varchar(255))
language plpgsql security definer set search_path = dbo, pg_catalog, pg_temp as $$
declare
  s varchar := upper(btrim(coalesce(stored_iae_agente_usuario_responsavel_monitoramento.sig_agente, '')));
  u varchar := upper(btrim(coalesce(stored_iae_agente_usuario_responsavel_monitoramento.usua_responsavel, '')));
  incluido timestamp;
begin
  perform dbo.exige_usuario();
  select r.dt_inclusao into incluido from dbo.agente_usuario_responsavel_monitoramento r
   where r.sig_agente = s and upper(r.usua_responsavel) = u;
  ret_msg := dbo.confere_responsavel_agente(tipo, s, u, found);
  if ret_msg <> '' then
    return;
  end if;
  if tipo = 'I' then
    incluido := localtimestamp;
    insert into dbo.agente_usuario_responsavel_monitoramento (sig_agente, usua_responsavel, dt_inclusao)
    values (s, u, incluido);
  else
    delete from dbo.agente_usuario_responsavel_monitoramento r where r.sig_agente = s and upper(r.usua_responsavel) = u;
  end if;
  insert into dbo.agente_usuario_responsavel_monitoramento_log (sig_agente, usua_responsavel, usuario, tp_acao,
                                                                dt_inclusao)
  values (s, u, left(dbo.getusuariosessao(), 10), tipo, incluido);
end;
$$;

-- The refusal of a responsible's change, empty when it may be made: a known agent and user, no
-- user listed twice, only a listed one removed.
create function dbo.confere_responsavel_agente(tipo varchar, sigla varchar, usuario varchar, listado boolean)
returns varchar
language sql stable as $$
  select case
    when $1 not in ('I', 'E') then 'Tipo de operação inválido.'
    when not exists (select 1 from dbo.agente a where a.sigla = $2) then 'Agente não cadastrado.'
    when $3 = '' then 'Informe o responsável.'
    when $1 = 'I' and not exists (select 1 from dbo.modulousua m where upper(m.usuario) = $3)
      then 'Usuário ' || $3 || ' não cadastrado.'
    when $1 = 'I' and $4 then 'Usuário ' || $3 || ' já é responsável por este agente.'
    when $1 = 'E' and not $4 then 'Usuário ' || $3 || ' não é responsável por este agente.'
    else '' end
$$;

-- Occurrence codes of a sigla: "I" attaches a code (its sequence given by the database), "E"
-- removes the row of the sequence given.
create function dbo.stored_iae_ocorrencia_agente(tipo varchar(1), sig_agente varchar(3), seq_ocorrencia integer,
                                                 cod_ocorrencia varchar(2), out retornacodigo integer,
                                                 out retorna_sigagente varchar(3))
language plpgsql as $$
declare
  s varchar := upper(btrim(coalesce(stored_iae_ocorrencia_agente.sig_agente, '')));
  c varchar := btrim(coalesce(stored_iae_ocorrencia_agente.cod_ocorrencia, ''));
begin
  perform dbo.exige_direito('OPERACIONAL', 'Cadastro', 'Agente', array['Incluir', 'Alterar', 'Excluir']);
  retorna_sigagente := s;
  if tipo = 'E' then
    delete from dbo.agente_ocorrencia o where o.sig_agente = s and o.seq_ocorrencia = stored_iae_ocorrencia_agente.seq_ocorrencia;
    if not found then
      raise exception 'Ocorrência não cadastrada para este agente.';
    end if;
    retornacodigo := stored_iae_ocorrencia_agente.seq_ocorrencia;
    return;
  elsif tipo <> 'I' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if not exists (select 1 from dbo.agente a where a.sigla = s) then
    raise exception 'Agente não cadastrado.';
  end if;
  if not exists (select 1 from dbo.codocorrencia o where o.codigo = c) then
    raise exception 'Código de ocorrência % não cadastrado.', c;
  end if;
  if exists (select 1 from dbo.agente_ocorrencia o where o.sig_agente = s and o.cod_ocorrencia = c) then
    raise exception 'Ocorrência % já cadastrada para este agente.', c;
  end if;
  insert into dbo.agente_ocorrencia as o (sig_agente, cod_ocorrencia) values (s, c)
  returning o.seq_ocorrencia into retornacodigo;
end;
$$;

-- Rows that name an agent by sigla alone name one that is registered under that sigla.
create function dbo.exige_agente_sigla()
returns trigger
language plpgsql as $$
begin
  if new.sig_agente is not null and not exists (select 1 from dbo.agente a where a.sigla = new.sig_agente) then
    raise exception 'Sigla do Agente não Existe.';
  end if;
  return new;
end;
$$;
create trigger tarcomistransp_destino_agente before insert or update of sig_agente on dbo.tarcomistransp_destino
  for each row execute function dbo.exige_agente_sigla();
