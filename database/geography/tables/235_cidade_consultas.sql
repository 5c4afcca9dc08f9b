-- Indexes of the city look-ups that every calculation runs: a city by name and state as typed
-- (letter case and accents ignored, dbo.getcidade) and by its exact registered name and state.
create index cidade_estado_nome_normalizado on dbo.cidade (sig_estado, dbo.normaliza(descricao));
create index cidade_descricao_estado on dbo.cidade (descricao, sig_estado);
