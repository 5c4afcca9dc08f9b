-- Places of a dispatch note: a city typed by name and state checked and resolved for the paying
-- client, the airport codes that serve one end of a route, and the address a client gives to a
-- delivery place.

-- The city check with the paying client. Tipo "IA": the city of that name in that state (letter
-- case, surrounding blanks and accents ignored, as dbo.getcidade finds it); tipo "C": the city of
-- the code; tipo "FK": the postal-register check of the four-argument form. Retorna "SIM" with
-- the registered name, state, code and locality, or "NÃO" with every other answer null. The
-- locality is the paying client's rule for the city when it has one ("C" capital, "I" interior),
-- else the city's own.
create function dbo.stored_fk_cidade(tipo varchar(2), descricao varchar(50), estado varchar(2), codigo integer,
                                     cod_cnpj_cpf varchar(14),
                                     out retorna varchar(3), out retdescricao varchar(50),
                                     out retestado varchar(2), out retcodigo integer,
                                     out retlocalizacao varchar(1))
language plpgsql stable as $$
declare
  tipo_busca varchar := upper(btrim(coalesce(stored_fk_cidade.tipo, '')));
  cidade_codigo integer;
  achada record;
begin
  retorna := 'NÃO';
  if tipo_busca = 'FK' then
    select f.retorna into retorna
      from dbo.stored_fk_cidade(stored_fk_cidade.tipo, stored_fk_cidade.descricao, stored_fk_cidade.estado,
                                stored_fk_cidade.codigo) f;
    return;
  end if;
  cidade_codigo := case when tipo_busca = 'IA'
                        then dbo.getcidade(stored_fk_cidade.descricao, stored_fk_cidade.estado)
                        else stored_fk_cidade.codigo end;
  select c.codigo, c.descricao, c.sig_estado,
         coalesce(r.localizacao, c.localizacao) as localizacao
    into achada
    from dbo.cidade c
    left join dbo.cidade_cliente_localizacao r
           on r.cod_cidade = c.codigo and r.cod_cnpj_cpf = btrim(stored_fk_cidade.cod_cnpj_cpf)
   where c.codigo = cidade_codigo;
  if not found then
    return;
  end if;
  retorna := 'SIM';
  retdescricao := achada.descricao;
  retestado := achada.sig_estado;
  retcodigo := achada.codigo;
  retlocalizacao := achada.localizacao;
end;
$$;

-- Whether an airport code can serve a shipment: it exists and is not inactive.
create function dbo.siglaaerea_ativa(sigla varchar(3))
returns boolean
language sql stable as $$
  select exists (select 1 from dbo.siglaaerea s where s.sigla = upper(btrim($1)) and not s.tp_inativo)
$$;

-- The airport codes of one end of a route (`aplica_origem_destino`: true the destination, false
-- the origin): the code that serves that end's city and its auxiliary code, an inactive code
-- counting as none; when the main code is inactive the auxiliary one serves in its place. Both
-- null when the city is not known. The paying client is part of the call for the client rules
-- of the air network; a client without such a rule is served as every other.
create function dbo.stored_define_siglaaerea(cod_cidade_origem integer, cod_cidade_destino integer,
                                             cod_cnpj_cpf varchar(14), aplica_origem_destino boolean,
                                             inout sigaerea varchar(3) default null,
                                             inout sigaereaaux varchar(3) default null)
language plpgsql stable as $$
declare
  cidade integer := case when coalesce(stored_define_siglaaerea.aplica_origem_destino, false)
                         then stored_define_siglaaerea.cod_cidade_destino
                         else stored_define_siglaaerea.cod_cidade_origem end;
  principal varchar(3);
  auxiliar varchar(3);
begin
  sigaerea := null;
  sigaereaaux := null;
  select case when dbo.siglaaerea_ativa(c.sig_siglaaerea) then c.sig_siglaaerea end,
         case when dbo.siglaaerea_ativa(c.sig_siglaaereaaux) then c.sig_siglaaereaaux end
    into principal, auxiliar
    from dbo.cidade c
   where c.codigo = cidade;
  sigaerea := coalesce(principal, auxiliar);
  if auxiliar is distinct from sigaerea then
    sigaereaaux := auxiliar;
  end if;
end;
$$;

-- The address of a client as a delivery place takes it: the delivery address of its register
-- when it has one, else its own; retorna "NÃO" (every other answer null) for an unknown client.
create function dbo.stored_fk_cliente_local_entrega(cnpj varchar(14),
                                                    out retorna varchar(3), out retnome varchar(100),
                                                    out retendlog varchar(10), out retendereco varchar(40),
                                                    out retendnr varchar(6), out retendcompl varchar(20),
                                                    out retbairro varchar(20), out retcidade varchar(50),
                                                    out retestado varchar(2), out retcep varchar(8),
                                                    out rettelefone1 varchar(20), out rettelefone2 varchar(20),
                                                    out rettelefone3 varchar(20))
language plpgsql stable as $$
declare
  c record;
  entrega boolean;
begin
  retorna := 'NÃO';
  select * into c from dbo.cliente x where x.codigo_cnpj_cpf = btrim(stored_fk_cliente_local_entrega.cnpj);
  if not found then
    return;
  end if;
  entrega := nullif(btrim(coalesce(c.endereco_ent, '')), '') is not null;
  retorna := 'SIM';
  retnome := c.nome;
  retendlog := case when entrega then c.endereco_log_ent else c.endereco_log end;
  retendereco := case when entrega then c.endereco_ent else c.endereco end;
  retendnr := case when entrega then c.endereco_nr_ent else c.endereco_nr end;
  retendcompl := case when entrega then c.endereco_compl_ent else c.endereco_compl end;
  retbairro := case when entrega then c.bairro_ent else c.bairro end;
  retcep := case when entrega then c.cep_ent else c.cep end;
  select d.descricao, d.sig_estado into retcidade, retestado
    from dbo.cidade d
   where d.codigo = case when entrega then c.cod_cidade_ent else c.cod_cidade end;
  rettelefone1 := c.fone1;
  rettelefone2 := c.fone2;
  rettelefone3 := c.fone3;
end;
$$;

-- The paying clients (by CNPJ root, the first eight digits) whose SUFRAMA charge follows the
-- states of sender and recipient instead of the city of Manaus.
create function dbo.raiz_suframa_por_estado(cnpj varchar(14))
returns boolean
language sql immutable as $$
  select left(btrim(coalesce($1, '')), 8) in ('11222333')
$$;
